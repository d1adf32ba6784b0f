// What comes back to the reachability probe: ICMP messages and raw IPv4 packets of any bytes.
// A reply is taken only when it is a well-formed echo reply behind a header that fits, from
// the expected source; a request we build always carries a valid checksum.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/byte_reader.h"
#include "fuzz/fuzz_check.h"
#include "link/net/icmp_echo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace netvell;
  using fuzz::check;
  fuzz::ByteReader input(data, size);
  const NetAddress expectedSource = input.u32();
  const std::vector<std::uint8_t> packet = input.bytes(size);

  if (const auto reply = parseEchoReply(packet.data(), packet.size())) {
    check(packet.size() >= 8 && packet[0] == kIcmpEchoReply && packet[1] == 0,
          "an echo reply has type 0, code 0 and a whole header");
    check(internetChecksum(packet.data(), packet.size()) == 0, "an echo reply's checksum holds");
    check(reply->identifier == ((packet[4] << 8) | packet[5]) && reply->sequence == ((packet[6] << 8) | packet[7]),
          "identifier and sequence are read in network order");
  }

  if (const auto headerLength = ipv4HeaderLength(packet.data(), packet.size())) {
    check(*headerLength >= 20 && *headerLength <= packet.size() && *headerLength == (packet[0] & 0x0Fu) * 4u,
          "the IPv4 header fits the packet and is as long as it says");
  }
  if (parseRawEchoReply(packet.data(), packet.size(), expectedSource)) {
    const std::size_t headerLength = ipv4HeaderLength(packet.data(), packet.size()).value_or(0);
    check(headerLength != 0 && ipv4Source(packet.data()) == expectedSource,
          "a raw reply comes from the expected source");
    check(parseEchoReply(packet.data() + headerLength, packet.size() - headerLength).has_value(),
          "a raw reply holds an echo reply behind its header");
  }

  const std::vector<std::uint8_t> request = echoRequest(static_cast<std::uint16_t>(expectedSource),
                                                        static_cast<std::uint16_t>(expectedSource >> 16), packet);
  check(internetChecksum(request.data(), request.size()) == 0, "a request's checksum holds");
  check(!parseEchoReply(request.data(), request.size()), "a request is no reply");
  return 0;
}
