#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "link/datagrams.h"

namespace netvell {

// The one way a MAC-ID is written and read as text across the programs.

using MacOctetTexts = std::array<std::string, kMacLength>;

// The value of one hexadecimal digit in either case, -1 for any other character. Fixed here
// rather than taken from the locale.
int hexDigitValue(char c);

// Two upper-case hexadecimal digits: "4A".
std::string macOctetText(std::uint8_t octet);

// "00-20-4A-12-34-56": upper-case octets separated by '-'.
std::string macIdText(const MacId& mac);

// Exactly six octets of two hexadecimal digits, separated all by '-' or all by ':'. The octets
// come back as typed, so that the setup path reads them as the form would.
std::optional<MacOctetTexts> parseMacId(std::string_view text);

// The same text read into its value.
std::optional<MacId> parseMacIdValue(std::string_view text);

}  // namespace netvell
