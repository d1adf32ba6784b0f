#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "link/net/socket_layer.h"

namespace netvell {

// ICMP echo messages and the checks on what comes back, apart from any socket.

inline constexpr std::uint8_t kIcmpEchoReply = 0;
inline constexpr std::uint8_t kIcmpEchoRequest = 8;

// The Internet checksum (one's complement of the one's-complement sum of 16-bit words).
std::uint16_t internetChecksum(const std::uint8_t* data, std::size_t length);

// An echo request with its checksum filled in.
std::vector<std::uint8_t> echoRequest(std::uint16_t identifier, std::uint16_t sequence,
                                      const std::vector<std::uint8_t>& payload);

// The length of the IPv4 header that starts `packet` (IHL * 4), or none when the bytes are no
// IPv4 header or the packet is shorter than its header says.
std::optional<std::size_t> ipv4HeaderLength(const std::uint8_t* packet, std::size_t length);

// The source address of the IPv4 header that starts `packet` (network byte order).
NetAddress ipv4Source(const std::uint8_t* packet);

struct EchoReply {
  std::uint16_t identifier = 0;
  std::uint16_t sequence = 0;
};

// An echo reply at the start of `message` (an ICMP message without IP header, as an ICMP
// datagram socket delivers it); none for any other message or a bad checksum.
std::optional<EchoReply> parseEchoReply(const std::uint8_t* message, std::size_t length);

// What a raw ICMP socket delivers: an IPv4 packet. The echo reply in it when the packet came
// from `expectedSource`; none otherwise.
std::optional<EchoReply> parseRawEchoReply(const std::uint8_t* packet, std::size_t length,
                                           NetAddress expectedSource);

// Addresses where no single host can answer, so a probe never sends there
// (isNoSingleHostAddress).
bool isUnprobeableAddress(NetAddress address);

}  // namespace netvell
