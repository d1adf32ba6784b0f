#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace netvell::commission {

// IPv4 addresses as the form gives them: first octet most significant.

// Exactly four decimal parts of 0 to 255 joined by '.', each part "0" or without a leading
// zero (a leading zero reads as octal elsewhere, so it is refused rather than guessed), no
// sign, no space, nothing before or after. Pure: text in, value out.
std::optional<std::uint32_t> readDottedAddress(std::string_view text);

// "192.168.0.10"
std::string dottedAddress(std::uint32_t address);

// The number of ones of a mask whose ones run from the top without a gap (0 to 32), nothing
// for any other mask.
std::optional<int> maskPrefix(std::uint32_t mask);

// The prefix length of a mask that a device can be given: its ones contiguous from the top,
// at least one of them, and at least two host addresses besides the network and the broadcast
// address (so /1 to /30). Nothing for 0.0.0.0, 255.255.255.254, 255.255.255.255 and every
// mask with a gap.
std::optional<int> usableMaskPrefix(std::uint32_t mask);

inline std::uint32_t networkAddress(std::uint32_t address, std::uint32_t mask) {
  return address & mask;
}
inline std::uint32_t broadcastAddress(std::uint32_t address, std::uint32_t mask) {
  return address | ~mask;
}
inline bool sameSubnet(std::uint32_t a, std::uint32_t b, std::uint32_t mask) {
  return (a & mask) == (b & mask);
}

enum class RangeEnd {
  Complete,         // as many addresses as asked
  SubnetExhausted,  // the subnet ended first: fewer addresses than asked
  UnusableMask,     // the mask is not one usableMaskPrefix accepts: no addresses
};

struct AddressRange {
  std::vector<std::uint32_t> addresses;
  RangeEnd end = RangeEnd::Complete;
};

// Up to `count` addresses counting up from `first`, skipping those `inUse` says are taken and
// the subnet's network and broadcast addresses, never past the end of first's subnet (no
// wrapping round to its start). `inUse` is asked once per candidate, in order.
AddressRange consecutiveAddresses(std::uint32_t first, std::uint32_t mask, std::size_t count,
                                  const std::function<bool(std::uint32_t)>& inUse);

}  // namespace netvell::commission
