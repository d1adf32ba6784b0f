#pragma once

#include <cstdint>
#include <optional>
#include <span>

// The device's side of the two setup records: bytes in, settings out. Written from the records'
// layout rather than from the code that builds them, so that a fault in either shows.
namespace netvell::devsim {

// IPv4 values with the first octet in the most significant byte, as the records carry them.
struct NewSettings {
  std::uint32_t address = 0;
  std::uint32_t mask = 0;
  std::uint32_t gateway = 0;
  friend bool operator==(const NewSettings&, const NewSettings&) = default;
};

// The settings a Setup-Record0 (124 bytes) carries; none for any other datagram. The record
// gives the mask as its count of host bits, so a mask with holes comes back as the contiguous
// mask ending at its lowest set bit.
std::optional<NewSettings> decodeSetupRecord0(std::span<const std::uint8_t> datagram);

// The device class whose model bytes a Setup-Record7 (130 bytes) carries: 0, 1 or 2, or 3
// when it names no model; none for any other datagram.
std::optional<int> decodeSetupRecord7(std::span<const std::uint8_t> datagram);

// The mask's count of leading one bits: 24 for 255.255.255.0.
int prefixLength(std::uint32_t mask);

// Whether a device can take `address` as its own: not in 0/8, 127/8, multicast or 240/4 and
// above (which holds the limited broadcast).
bool canBeHostAddress(std::uint32_t address);

}  // namespace netvell::devsim
