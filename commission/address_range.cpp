/*
 * Converts between dotted IPv4 text and 32-bit values whose first octet is most significant, joins
 * lists of them for messages, and picks consecutive free device addresses that stay inside one
 * subnet.
 */
#include "commission/address_range.h"

#include "link/net/address_text.h"

namespace netvell::commission {

std::optional<std::uint32_t> readDottedAddress(std::string_view text) {
  std::uint32_t address = 0;
  std::size_t at = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (at >= text.size() || text[at] != '.') return std::nullopt;
      ++at;
    }
    const std::size_t begin = at;
    unsigned value = 0;
    // The run stops after four digits so that a long string of digits cannot overflow `value`. The
    // fourth digit still counts, so "1234" reads as four digits and is refused below.
    while (at < text.size() && at - begin < 4 && text[at] >= '0' && text[at] <= '9') {
      value = value * 10 + static_cast<unsigned>(text[at] - '0');
      ++at;
    }
    const std::size_t digits = at - begin;
    // This refuses an empty part, more than three digits, a value over 255, or a leading zero: "0"
    // passes, but "01" and "00" do not.
    if (digits == 0 || digits > 3 || value > 255 || (digits > 1 && text[begin] == '0')) {
      return std::nullopt;
    }
    address = address << 8 | value;
  }
  if (at != text.size()) return std::nullopt;
  return address;
}

std::string dottedAddress(std::uint32_t address) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    if (shift != 24) text += '.';
    text += std::to_string(address >> shift & 0xFFu);
  }
  return text;
}

std::string dottedAddressList(const std::vector<std::uint32_t>& addresses) {
  std::vector<std::string> texts;
  for (const std::uint32_t address : addresses) texts.push_back(dottedAddress(address));
  return addressListText(texts);
}

AddressRange consecutiveAddresses(std::uint32_t first, std::uint32_t mask, std::size_t count,
                                  const std::function<bool(std::uint32_t)>& inUse) {
  AddressRange range;
  if (!usableMaskPrefix(mask)) {
    range.end = RangeEnd::UnusableMask;
    return range;
  }
  const std::uint32_t network = networkAddress(first, mask);
  const std::uint32_t broadcast = broadcastAddress(first, mask);
  // If `first` is the network address, counting starts one above it.
  std::uint32_t candidate = first == network ? first + 1 : first;
  for (; range.addresses.size() < count && candidate < broadcast; ++candidate) {
    if (!unicastRule(candidate) && !inUse(candidate)) range.addresses.push_back(candidate);
  }
  range.end = range.addresses.size() < count ? RangeEnd::SubnetExhausted : RangeEnd::Complete;
  return range;
}

}  // namespace netvell::commission
