/*
 * Recognises the two setup records by exact length and by checking every byte against a fixed
 * layout. Bytes in the variable fields are skipped, bytes listed in the FixedByte tables must hold
 * their value, and all others must be zero. Only a datagram that passes is decoded: a Record0 into
 * address, mask and gateway read big-endian, and a Record7 into the index of its model row.
 */
#include "tools/devsim/devsim_records.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace netvell::devsim {

namespace {

constexpr std::size_t kRecord0Length = 124;
constexpr std::size_t kRecord7Length = 130;

struct FixedByte {
  std::size_t at;
  std::uint8_t value;
};

// Bytes that hold the same value in every record; all others outside the settings are zero.
constexpr std::array<FixedByte, 8> kRecord0Fixed = {{
    {1, 0x01}, {3, 0xFD}, {20, 0x7C}, {21, 0x08}, {24, 0x11}, {25, 0x27}, {32, 0xC0}, {80, 0xC0}}};
// Record0 offsets: four address bytes from 4, the host-bit count at 10, and four gateway bytes
// from 16.
constexpr std::size_t kAddressAt = 4;
constexpr std::size_t kHostBitsAt = 10;
constexpr std::size_t kGatewayAt = 16;

constexpr std::array<FixedByte, 4> kRecord7Fixed = {{{3, 0xC7}, {13, 0x80}, {17, 0x80}, {18, 0x80}}};
constexpr std::size_t kModelAt = 4;
constexpr std::size_t kModelLength = 3;

// The model bytes of device classes 0, 1, 2 and of no known model.
constexpr std::array<std::array<std::uint8_t, kModelLength>, 4> kModelBytes = {{
    {0x0A, 0x0D, 0x0B},
    {0x0A, 0x06, 0x0D},
    {0x0A, 0x06, 0x0B},
    {0x00, 0x00, 0x00},
}};

bool within(std::size_t at, std::size_t start, std::size_t length) {
  return at >= start && at < start + length;
}

// Every byte outside the variable fields holds its fixed value, or zero.
template <std::size_t N, typename IsVariable>
bool matchesLayout(std::span<const std::uint8_t> datagram, const std::array<FixedByte, N>& fixed,
                   IsVariable isVariable) {
  for (std::size_t at = 0; at < datagram.size(); ++at) {
    if (isVariable(at)) {
      continue;
    }
    // Searches the table for each byte in turn; a byte not listed must be zero.
    const auto entry = std::find_if(fixed.begin(), fixed.end(), [at](const FixedByte& f) { return f.at == at; });
    const std::uint8_t expected = entry == fixed.end() ? 0 : entry->value;
    if (datagram[at] != expected) {
      return false;
    }
  }
  return true;
}

std::uint32_t readAddress(std::span<const std::uint8_t> datagram, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t index = 0; index < 4; ++index) {
    value = value << 8 | datagram[at + index];
  }
  return value;
}

}  // namespace

std::optional<NewSettings> decodeSetupRecord0(std::span<const std::uint8_t> datagram) {
  const auto isVariable = [](std::size_t at) {
    return within(at, kAddressAt, 4) || at == kHostBitsAt || within(at, kGatewayAt, 4);
  };
  if (datagram.size() != kRecord0Length || !matchesLayout(datagram, kRecord0Fixed, isVariable)) {
    return std::nullopt;
  }
  const unsigned hostBits = datagram[kHostBitsAt];
  // A count above 32 host bits makes no mask, so the record is refused.
  if (hostBits > 32) {
    return std::nullopt;
  }
  NewSettings settings;
  settings.address = readAddress(datagram, kAddressAt);
  settings.mask = hostBits == 32 ? 0 : ~std::uint32_t{0} << hostBits;
  settings.gateway = readAddress(datagram, kGatewayAt);
  return settings;
}

std::optional<int> decodeSetupRecord7(std::span<const std::uint8_t> datagram) {
  const auto isVariable = [](std::size_t at) { return within(at, kModelAt, kModelLength); };
  if (datagram.size() != kRecord7Length || !matchesLayout(datagram, kRecord7Fixed, isVariable)) {
    return std::nullopt;
  }
  const auto model = datagram.subspan(kModelAt, kModelLength);
  // Model bytes that match no row mean the datagram is not taken as a Record7.
  for (std::size_t deviceClass = 0; deviceClass < kModelBytes.size(); ++deviceClass) {
    if (std::equal(model.begin(), model.end(), kModelBytes[deviceClass].begin())) {
      return static_cast<int>(deviceClass);
    }
  }
  return std::nullopt;
}

int prefixLength(std::uint32_t mask) {
  int length = 0;
  // Counts ones from the top and stops at the first zero. The length < 32 test keeps the shift
  // amount from going negative for 255.255.255.255.
  while (length < 32 && (mask & (std::uint32_t{1} << (31 - length))) != 0) {
    ++length;
  }
  return length;
}

bool canBeHostAddress(std::uint32_t address) {
  const std::uint32_t first = address >> 24;
  return first != 0 && first != 127 && first < 224;
}

}  // namespace netvell::devsim
