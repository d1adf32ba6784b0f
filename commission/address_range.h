#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assign/address_rules.h"

namespace netvell::commission {

// IPv4 addresses as the form gives them: first octet most significant.

// Exactly four decimal parts of 0 to 255 joined by '.', each part "0" or without a leading
// zero (a leading zero reads as octal elsewhere, so it is refused rather than guessed), no
// sign, no space, nothing before or after. Pure: text in, value out.
std::optional<std::uint32_t> readDottedAddress(std::string_view text);

// "192.168.0.10"
std::string dottedAddress(std::uint32_t address);

// "10.0.0.5 and 10.0.0.6", "10.0.0.5, 10.0.0.6 and 10.0.0.7".
std::string dottedAddressList(const std::vector<std::uint32_t>& addresses);

enum class RangeEnd {
  Complete,         // as many addresses as asked
  SubnetExhausted,  // the subnet ended first: fewer addresses than asked
  UnusableMask,     // the mask is not one usableMaskPrefix accepts: no addresses
};

struct AddressRange {
  std::vector<std::uint32_t> addresses;
  RangeEnd end = RangeEnd::Complete;
};

// Up to `count` addresses counting up from `first`, skipping those no device can have (the
// subnet's network and broadcast addresses, those unicastRule refuses) and those `inUse` says
// are taken, never past the end of first's subnet (no wrapping round to its start). `inUse` is
// asked once per candidate a device can have, in order.
AddressRange consecutiveAddresses(std::uint32_t first, std::uint32_t mask, std::size_t count,
                                  const std::function<bool(std::uint32_t)>& inUse);

}  // namespace netvell::commission
