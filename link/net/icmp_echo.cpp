/*
 * Builds ICMP echo requests and checks echo replies, either as bare ICMP messages or inside raw
 * IPv4 packets, with the Internet checksum serving both the building and the checking.
 */
#include "link/net/icmp_echo.h"

#include <algorithm>
#include <cstring>

#include "link/net/host_addresses.h"
#include "socket_api.h"

namespace netvell {

namespace {

constexpr std::size_t kIcmpHeaderLength = 8;

std::uint16_t readBigEndian16(const std::uint8_t* at) {
  return static_cast<std::uint16_t>((at[0] << 8) | at[1]);
}

}  // namespace

std::uint16_t internetChecksum(const std::uint8_t* data, std::size_t length) {
  std::uint32_t sum = 0;
  // Words are summed big-endian; an odd last byte counts as the high half of a word padded with
  // zero.
  for (std::size_t index = 0; index + 1 < length; index += 2) {
    sum += readBigEndian16(data + index);
  }
  if (length % 2 != 0) {
    sum += static_cast<std::uint32_t>(data[length - 1]) << 8;
  }
  // Folds carries back in until the sum fits 16 bits; 0x1FFFE becomes 0xFFFE + 1 = 0xFFFF.
  while ((sum >> 16) != 0) {
    sum = (sum & 0xFFFFu) + (sum >> 16);
  }
  return static_cast<std::uint16_t>(~sum & 0xFFFFu);
}

std::vector<std::uint8_t> echoRequest(std::uint16_t identifier, std::uint16_t sequence,
                                      const std::vector<std::uint8_t>& payload) {
  // The type sits at byte 0 and the code at byte 1 stays zero; bytes 2 and 3 are still zero while
  // the checksum is summed over the whole message, and only then receive it.
  std::vector<std::uint8_t> message(8 + payload.size());
  message[0] = kIcmpEchoRequest;
  message[4] = static_cast<std::uint8_t>(identifier >> 8);
  message[5] = static_cast<std::uint8_t>(identifier & 0xFF);
  message[6] = static_cast<std::uint8_t>(sequence >> 8);
  message[7] = static_cast<std::uint8_t>(sequence & 0xFF);
  std::copy(payload.begin(), payload.end(), message.begin() + 8);
  const std::uint16_t checksum = internetChecksum(message.data(), message.size());
  message[2] = static_cast<std::uint8_t>(checksum >> 8);
  message[3] = static_cast<std::uint8_t>(checksum & 0xFF);
  return message;
}

std::optional<std::size_t> ipv4HeaderLength(const std::uint8_t* packet, std::size_t length) {
  // The high nibble of the first byte is the version; 20 bytes is the smallest IPv4 header.
  if (length < 20 || (packet[0] >> 4) != 4) {
    return std::nullopt;
  }
  // IHL counts 32-bit words: IHL 5 gives 20 bytes, and the largest, 15, gives 60.
  const std::size_t headerLength = static_cast<std::size_t>(packet[0] & 0x0F) * 4;
  if (headerLength < 20 || headerLength > length) {
    return std::nullopt;
  }
  return headerLength;
}

NetAddress ipv4Source(const std::uint8_t* packet) {
  NetAddress source = 0;
  std::memcpy(&source, packet + 12, sizeof source);  // already in network byte order
  return source;
}

std::optional<EchoReply> parseEchoReply(const std::uint8_t* message, std::size_t length) {
  // Summed together with its stored checksum, an intact message yields 0, so any other result
  // rejects it.
  if (length < kIcmpHeaderLength || message[0] != kIcmpEchoReply || message[1] != 0 ||
      internetChecksum(message, length) != 0) {
    return std::nullopt;
  }
  return EchoReply{readBigEndian16(message + 4), readBigEndian16(message + 6)};
}

std::optional<EchoReply> parseRawEchoReply(const std::uint8_t* packet, std::size_t length,
                                           NetAddress expectedSource) {
  const std::optional<std::size_t> headerLength = ipv4HeaderLength(packet, length);
  // Byte 9 is the protocol field; the source is checked because a raw ICMP socket receives ICMP
  // from every host, not just the probed one.
  if (!headerLength || packet[9] != IPPROTO_ICMP || ipv4Source(packet) != expectedSource) {
    return std::nullopt;
  }
  return parseEchoReply(packet + *headerLength, length - *headerLength);
}

bool isUnprobeableAddress(NetAddress address) { return isNoSingleHostAddress(address); }

}  // namespace netvell
