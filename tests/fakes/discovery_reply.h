#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "link/datagrams.h"

namespace netvell::testing {

// A discovery reply carrying `mac` at its place, the other bytes `filler`; `length` other
// than 30 makes one the link must drop (the MAC-ID is left out when it would not fit).
inline std::vector<std::uint8_t> discoveryReply(const MacId& mac, std::size_t length = kDiscoveryReplyLength,
                                                std::uint8_t filler = 0) {
  std::vector<std::uint8_t> bytes(length, filler);
  if (length >= kReplyMacOffset + kMacLength) {
    std::copy(mac.begin(), mac.end(), bytes.begin() + kReplyMacOffset);
  }
  return bytes;
}

}  // namespace netvell::testing
