/*
 * Builds and reads the bytes the device simulator exchanges. It recognises a discovery query and
 * builds replies carrying a MAC-ID, junk datagrams for floods, and raw IPv4/UDP broadcasts from
 * 0.0.0.0. It also formats the JSON log lines for received datagrams and finished restarts.
 */
#include "tools/devsim/devsim_datagrams.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "link/mac_text.h"
#include "link/net/address_text.h"

namespace netvell::devsim {

namespace {

constexpr std::array<std::uint8_t, 4> kQuery = {0x00, 0x01, 0x00, 0xF6};
// The MAC-ID's place in a reply, right after the fixed head.
constexpr std::size_t kMacOffset = 24;

// Bytes 0-23 of every reply; the program never looks at them.
constexpr std::array<std::uint8_t, kMacOffset> kReplyHead = {
    0x00, 0x00, 0x00, 0xF7, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x56, 0x6C, 0x6D, 0x72, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// Junk datagrams take these lengths in turn by index, so index 11 reuses the first length.
constexpr std::array<std::size_t, 11> kJunkLengths = {1, 4, 29, 31, 0, 124, 130, 600, 1024, 1025, 2000};

std::string dottedText(std::uint32_t address) {
  // Addresses are held in host order and converted before formatting.
  return inetNtoa(toNetworkOrder(address));
}

}  // namespace

bool isDiscoveryQuery(const std::uint8_t* data, std::size_t length) {
  // Only an exact four-byte match counts; the length is compared first, so no byte past `length`
  // is read.
  return length == kQuery.size() && std::equal(kQuery.begin(), kQuery.end(), data);
}

std::vector<std::uint8_t> discoveryReply(const Mac& mac, std::size_t length) {
  std::array<std::uint8_t, kMacOffset + 6> full{};
  std::copy(kReplyHead.begin(), kReplyHead.end(), full.begin());
  std::copy(mac.begin(), mac.end(), full.begin() + kMacOffset);
  std::vector<std::uint8_t> reply(length, 0);
  // A length under 30 cuts the MAC-ID (26 keeps only its first two bytes), a longer one pads with
  // zeros, and 0 gives an empty reply.
  std::copy_n(full.begin(), std::min(length, full.size()), reply.begin());
  return reply;
}

Mac macPlus(const Mac& mac, std::uint64_t offset) {
  std::uint64_t value = 0;
  for (std::uint8_t octet : mac) {
    // The six octets form a 48-bit number, so the carry crosses octets: 02-00-00-00-00-FF plus 1
    // gives 02-00-00-00-01-00.
    value = (value << 8) | octet;
  }
  value += offset;
  Mac result{};
  for (std::size_t index = result.size(); index-- > 0;) {
    // Only the low 48 bits are written back, so a sum past FF-FF-FF-FF-FF-FF wraps around.
    result[index] = static_cast<std::uint8_t>(value & 0xFF);
    value >>= 8;
  }
  return result;
}

std::vector<std::uint8_t> junkDatagram(std::size_t index) {
  std::vector<std::uint8_t> junk(kJunkLengths[index % kJunkLengths.size()]);
  for (std::size_t at = 0; at < junk.size(); ++at) {
    // Each byte depends on the datagram's index and the byte's place; for index 2, byte 3 is 62 +
    // 21 = 83.
    junk[at] = static_cast<std::uint8_t>((index * 31 + at * 7) & 0xFF);
  }
  return junk;
}

std::vector<std::uint8_t> broadcastFromNoAddress(const std::vector<std::uint8_t>& payload, std::uint16_t port) {
  constexpr std::size_t kIpHeader = 20;
  constexpr std::size_t kUdpHeader = 8;
  const std::size_t total = kIpHeader + kUdpHeader + payload.size();
  std::vector<std::uint8_t> packet(total, 0);
  const auto put16 = [&packet](std::size_t at, std::size_t value) {
    packet[at] = static_cast<std::uint8_t>(value >> 8);
    packet[at + 1] = static_cast<std::uint8_t>(value);
  };
  packet[0] = 0x45;  // version 4, five words of header
  put16(2, total);
  packet[8] = 64;    // time to live
  packet[9] = 17;    // UDP
  std::fill_n(packet.begin() + 16, 4, 0xFF);  // source stays 0.0.0.0
  std::uint32_t sum = 0;
  // The header checksum is the ones' complement sum of the ten 16-bit words, taken while the
  // checksum field is still zero.
  for (std::size_t at = 0; at < kIpHeader; at += 2) {
    sum += static_cast<std::uint32_t>(packet[at] << 8 | packet[at + 1]);
  }
  // Adding back a carry can carry again, hence a loop rather than a single fold.
  while (sum > 0xFFFF) {
    sum = (sum & 0xFFFF) + (sum >> 16);
  }
  put16(10, ~sum & 0xFFFF);
  put16(kIpHeader, port);
  put16(kIpHeader + 2, port);
  // The UDP length covers its 8-byte header and the payload; bytes 26-27, the UDP checksum, stay
  // zero.
  put16(kIpHeader + 4, kUdpHeader + payload.size());
  std::copy(payload.begin(), payload.end(), packet.begin() + kIpHeader + kUdpHeader);
  return packet;
}

std::string recordLine(const std::uint8_t* data, std::size_t length, std::size_t realLength,
                       const std::string& from, std::uint16_t fromPort, const std::string& to,
                       const std::string& local) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  // Each byte becomes two lowercase hex digits. Only `length` bytes are shown, while "length"
  // records realLength, so a truncated datagram still logs its true size.
  for (std::size_t index = 0; index < length; ++index) {
    hex += kHex[data[index] >> 4];
    hex += kHex[data[index] & 0x0F];
  }
  // Ordered, so that a line reads as it always has: length first, the addresses last.
  const nlohmann::ordered_json record = {{"length", realLength}, {"bytes", hex}, {"from", from},
                                         {"fromPort", fromPort}, {"to", to}, {"local", local}};
  // dump(-1) gives a single line, and the replace handler substitutes invalid UTF-8 in the strings
  // instead of throwing.
  return record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string restartedLine(const Mac& mac, const NewSettings& settings) {
  const nlohmann::ordered_json event = {{"event", "restarted"},
                                        {"mac", macIdText(mac)},
                                        {"address", dottedText(settings.address)},
                                        {"mask", dottedText(settings.mask)},
                                        {"gateway", dottedText(settings.gateway)}};
  return event.dump();
}

}  // namespace netvell::devsim
