#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace netvell {

// What crosses the wire between this program and the devices' network modules.
inline constexpr std::uint16_t kDevicePort = 30718;
inline constexpr std::uint32_t kLimitedBroadcast = 0xFFFFFFFFu;  // 255.255.255.255

inline constexpr std::array<std::uint8_t, 4> kDiscoveryQuery = {0x00, 0x01, 0x00, 0xF6};
inline constexpr std::size_t kDiscoveryReplyLength = 30;
inline constexpr std::size_t kReplyMacOffset = 24;
inline constexpr std::size_t kMacLength = 6;
inline constexpr std::size_t kReceiveBufferSize = 1024;

inline constexpr std::size_t kSetupRecord0Length = 124;
inline constexpr std::size_t kSetupRecord7Length = 130;

using MacId = std::array<std::uint8_t, kMacLength>;

}  // namespace netvell
