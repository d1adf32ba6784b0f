/*
 * Tests ICMP echo building and parsing. internetChecksum is the ones'-complement sum of 16-bit
 * big-endian words. echoRequest lays out type, code, checksum, identifier and sequence before the
 * payload. parseEchoReply accepts only a well-formed echo reply with a valid checksum.
 * parseRawEchoReply first skips an IPv4 header, whose length is checked by ipv4HeaderLength, and
 * requires ICMP from the expected source.
 */
#include "link/net/icmp_echo.h"

#include <gtest/gtest.h>

#include <cstring>

#include "link/net/address_text.h"

namespace netvell {
namespace {

using Bytes = std::vector<std::uint8_t>;

// An echo reply as the host would send it back for `request`.
Bytes replyTo(Bytes message) {
  message[0] = kIcmpEchoReply;
  // The checksum field must be zero while the sum is taken, and the result is stored high byte
  // first.
  message[2] = message[3] = 0;
  const std::uint16_t checksum = internetChecksum(message.data(), message.size());
  message[2] = static_cast<std::uint8_t>(checksum >> 8);
  message[3] = static_cast<std::uint8_t>(checksum & 0xFF);
  return message;
}

// An IPv4 packet around `icmp`, with `optionWords` 32-bit words of options.
Bytes ipPacket(const Bytes& icmp, const char* source, std::uint8_t protocol = 1, int optionWords = 0) {
  Bytes packet(20 + 4 * static_cast<std::size_t>(optionWords), 0);
  // 0x40 is version 4 in the high nibble. The low nibble is the header length in 32-bit words: 5
  // for 20 bytes, plus the option words.
  packet[0] = static_cast<std::uint8_t>(0x40 | (5 + optionWords));
  packet[9] = protocol;
  const NetAddress from = inetAddr(source);
  // Protocol sits at byte 9 and the source address at bytes 12 to 15. Every other header byte
  // stays zero.
  std::memcpy(packet.data() + 12, &from, 4);
  packet.insert(packet.end(), icmp.begin(), icmp.end());
  return packet;
}

TEST(IcmpEchoTest, ChecksumFollowsTheInternetRule) {
  // The words 0x0001 + 0xF203 + 0xF4F5 + 0xF6F7 sum to 0x1DDF1. Folding the carry gives 0xDDF2,
  // and its complement is 0x220D.
  const Bytes sample = {0x00, 0x01, 0xF2, 0x03, 0xF4, 0xF5, 0xF6, 0xF7};  // sums to 0xDDF2
  EXPECT_EQ(internetChecksum(sample.data(), sample.size()), 0x220D);
  // {0x01} is read as the word 0x0100, whose complement is 0xFEFF.
  const Bytes odd = {0x01};  // an odd byte counts as the high byte of a last word
  EXPECT_EQ(internetChecksum(odd.data(), odd.size()), 0xFEFF);
}

TEST(IcmpEchoTest, RequestCarriesIdentifierSequenceAndAValidChecksum) {
  const Bytes request = echoRequest(0x1234, 0xBEEF, {1, 2, 3});
  // 8 header bytes plus 3 payload bytes. The identifier starts at byte 4 and the sequence ends at
  // byte 7, both high byte first.
  ASSERT_EQ(request.size(), 11u);
  EXPECT_EQ(request[0], kIcmpEchoRequest);
  EXPECT_EQ(request[4], 0x12);
  EXPECT_EQ(request[7], 0xEF);
  // Summing a message that holds its own checksum gives zero, which is how a valid message is
  // recognised.
  EXPECT_EQ(internetChecksum(request.data(), request.size()), 0);
  EXPECT_FALSE(parseEchoReply(request.data(), request.size())) << "our own request is no answer";
}

TEST(IcmpEchoTest, ReplyIsParsedOnlyWhenWellFormed) {
  const Bytes reply = replyTo(echoRequest(7, 42, {9, 9}));
  const auto parsed = parseEchoReply(reply.data(), reply.size());
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->identifier, 7);
  EXPECT_EQ(parsed->sequence, 42);

  Bytes corrupted = reply;
  corrupted.back() ^= 0xFF;
  EXPECT_FALSE(parseEchoReply(corrupted.data(), corrupted.size()));
  EXPECT_FALSE(parseEchoReply(reply.data(), 7));
  Bytes otherCode = reply;
  otherCode[1] = 1;
  EXPECT_FALSE(parseEchoReply(otherCode.data(), otherCode.size()));
}

TEST(IcmpEchoTest, RawPacketIsMatchedBehindItsHeaderAndByItsSource) {
  const Bytes reply = replyTo(echoRequest(7, 42, {}));
  const Bytes whole = ipPacket(reply, "10.77.1.2");
  struct Row {
    const char* name;
    Bytes packet;
    bool matches;
  };
  const Row rows[] = {
      {"plain header", whole, true},
      {"header with options", ipPacket(reply, "10.77.1.2", 1, 2), true},
      {"other source", ipPacket(reply, "10.77.1.3"), false},
      {"not ICMP", ipPacket(reply, "10.77.1.2", 17), false},
      {"no IPv4 header", reply, false},
      {"cut inside the header", Bytes(whole.begin(), whole.begin() + 19), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto parsed = parseRawEchoReply(row.packet.data(), row.packet.size(), inetAddr("10.77.1.2"));
    EXPECT_EQ(parsed.has_value(), row.matches);
  }
}

TEST(IcmpEchoTest, HeaderLengthMustFitThePacket) {
  // An empty ICMP part leaves exactly the 20-byte header.
  Bytes packet = ipPacket({}, "10.0.0.1");
  EXPECT_EQ(ipv4HeaderLength(packet.data(), packet.size()), 20u);
  // The low nibble 6 means 6 * 4 = 24 bytes, more than the 20 present.
  packet[0] = 0x46;  // says 24 bytes, has 20
  EXPECT_FALSE(ipv4HeaderLength(packet.data(), packet.size()));
  // The low nibble 4 means 16 bytes, below the 20-byte minimum header.
  packet[0] = 0x44;  // below the minimum
  EXPECT_FALSE(ipv4HeaderLength(packet.data(), packet.size()));
}

TEST(IcmpEchoTest, AddressesNoSingleHostCanAnswerAreNeverProbed) {
  // The same set as isNoSingleHostAddress: no single host can answer these, so they are never
  // probed.
  for (const char* address : {"0.0.0.0", "0.1.2.3", "224.0.0.1", "239.255.255.250", "240.0.0.1", "255.255.255.255"}) {
    EXPECT_TRUE(isUnprobeableAddress(inetAddr(address))) << address;
  }
  // Loopback, link-local addresses and a subnet's broadcast may still be probed.
  for (const char* address : {"1.0.0.0", "10.77.1.2", "127.0.0.1", "169.254.7.9", "192.168.1.255", "223.255.255.255"}) {
    EXPECT_FALSE(isUnprobeableAddress(inetAddr(address))) << address;
  }
}

}  // namespace
}  // namespace netvell
