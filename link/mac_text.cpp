/*
 * Writes MAC-IDs as six upper-case octets joined by dashes and reads them back, with locale-free
 * digit values. parseMacId checks the layout and keeps each octet's two characters as typed, and
 * parseMacIdValue turns those into bytes.
 */
#include "link/mac_text.h"

namespace netvell {

namespace {

constexpr char kUpperDigits[] = "0123456789ABCDEF";

}  // namespace

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string macOctetText(std::uint8_t octet) {
  return {kUpperDigits[octet >> 4], kUpperDigits[octet & 0x0F]};
}

std::string macIdText(const MacId& mac) {
  std::string text;
  for (const std::uint8_t octet : mac) {
    if (!text.empty()) text += '-';
    text += macOctetText(octet);
  }
  return text;
}

std::optional<MacOctetTexts> parseMacId(std::string_view text) {
  // Six octets of two digits and five separators: 6 * 3 - 1 = 17 characters.
  constexpr std::size_t kTextLength = kMacLength * 3 - 1;
  if (text.size() != kTextLength) return std::nullopt;
  // The separator at index 2 sets the rule for every later one, so "00-20:4A-12-34-56" is
  // rejected.
  const char separator = text[2];
  if (separator != '-' && separator != ':') return std::nullopt;
  MacOctetTexts octets;
  for (std::size_t i = 0; i < kMacLength; ++i) {
    const std::size_t at = i * 3;
    if (hexDigitValue(text[at]) < 0 || hexDigitValue(text[at + 1]) < 0) return std::nullopt;
    // The last octet, at index 15, has no separator after it, so only the earlier octets are
    // checked.
    if (at + 2 < kTextLength && text[at + 2] != separator) return std::nullopt;
    octets[i] = std::string(text.substr(at, 2));
  }
  return octets;
}

std::optional<MacId> parseMacIdValue(std::string_view text) {
  const std::optional<MacOctetTexts> octets = parseMacId(text);
  if (!octets) return std::nullopt;
  MacId mac{};
  for (std::size_t i = 0; i < kMacLength; ++i) {
    // Each byte is computed from its two digits: "4A" gives 4 * 16 + 10 = 74.
    mac[i] = static_cast<std::uint8_t>(hexDigitValue((*octets)[i][0]) * 16 + hexDigitValue((*octets)[i][1]));
  }
  return mac;
}

}  // namespace netvell
