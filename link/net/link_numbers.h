#pragma once

#include <cstdint>

// The numbers that link and route records carry, with the values of the Linux kernel, which the
// records were shaped after. The Linux readers copy them from the kernel; readers on other
// systems translate their own tables into them, so that what reads the records runs anywhere.
namespace netvell::linknum {

// Link flags (IFF_*).
inline constexpr std::uint32_t kUp = 0x1;
inline constexpr std::uint32_t kBroadcast = 0x2;
inline constexpr std::uint32_t kLoopback = 0x8;
inline constexpr std::uint32_t kPointToPoint = 0x10;
inline constexpr std::uint32_t kRunning = 0x40;
inline constexpr std::uint32_t kMulticast = 0x1000;
inline constexpr std::uint32_t kLowerUp = 0x10000;

// Operational states (IF_OPER_*).
inline constexpr std::uint8_t kOperUnknown = 0;
inline constexpr std::uint8_t kOperNotPresent = 1;
inline constexpr std::uint8_t kOperDown = 2;
inline constexpr std::uint8_t kOperLowerLayerDown = 3;
inline constexpr std::uint8_t kOperTesting = 4;
inline constexpr std::uint8_t kOperDormant = 5;
inline constexpr std::uint8_t kOperUp = 6;

// Link types (ARPHRD_*).
inline constexpr std::uint16_t kTypeEther = 1;
inline constexpr std::uint16_t kTypePpp = 512;
inline constexpr std::uint16_t kTypeTunnel = 768;
inline constexpr std::uint16_t kTypeTunnel6 = 769;
inline constexpr std::uint16_t kTypeLoopback = 772;
inline constexpr std::uint16_t kTypeSit = 776;
inline constexpr std::uint16_t kTypeIpGre = 778;
inline constexpr std::uint16_t kTypeIp6Gre = 823;
inline constexpr std::uint16_t kTypeNone = 0xFFFE;

// Routing tables (RT_TABLE_*).
inline constexpr std::uint32_t kTableMain = 254;
inline constexpr std::uint32_t kTableLocal = 255;

}  // namespace netvell::linknum
