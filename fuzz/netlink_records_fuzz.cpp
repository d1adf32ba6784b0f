// The readers of the kernel's rtnetlink answers over arbitrary bytes: a dump datagram is cut
// into messages that lie within it, and every reader takes or refuses any message without
// reading outside it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/byte_reader.h"
#include "fuzz/fuzz_check.h"
#include "link/net/netlink_records.h"

namespace {

// Runs every rtnetlink reader over one byte span; each check bounds what a reader hands back by
// the span's own size, so a field taken from outside the message breaks an invariant.
void readEveryWay(std::span<const std::uint8_t> message) {
  using netvell::fuzz::check;
  if (const auto link = netvell::parseLinkMessage(message)) {
    check(!link->name.empty() && link->index > 0, "a link has a name and an index");
    check(link->messageLength <= message.size(), "a link message lies within its bytes");
    check(link->name.size() < message.size() && link->hardwareAddress.size() < message.size(),
          "a link's texts come from its message");
  }
  if (const auto address = netvell::parseAddressMessage(message)) {
    check(!address->address.text().empty(), "an address record holds an address of its family");
  }
  if (const auto neighbour = netvell::parseNeighbourMessage(message)) {
    check(neighbour->index > 0, "a neighbour entry names its interface");
    check(!neighbour->destination || neighbour->destination->family == neighbour->family,
          "a neighbour's address is of the entry's family");
    // The link address is held to less than the whole message, since the message also holds its
    // own header.
    check(neighbour->linkAddress.size() < message.size(), "a link address comes from its message");
  }
  if (const auto route = netvell::parseRouteMessage(message)) {
    for (const auto& hop : route->hops) {
      check(!hop.gateway || hop.gateway->family == route->destination.family,
            "a gateway is of the route's family");
    }
  }
  if (const auto nexthop = netvell::parseNexthopMessage(message)) {
    check(nexthop->id != 0, "a nexthop object has an id");
    // Each group member is counted as 8 bytes of the message, so the count times 8 must stay below
    // the message's size.
    check(nexthop->group.size() * 8 < message.size(), "a group's members come from its message");
    check(!nexthop->hop.gateway || !nexthop->hop.gateway->text().empty(), "a gateway is an address of its family");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  netvell::fuzz::ByteReader input(data, size);
  // The first four bytes, in memory order, are the sequence number the dump is expected to answer;
  // the remaining bytes are the datagram.
  const std::uint32_t sequence = input.u32();
  const std::vector<std::uint8_t> datagram = input.bytes(size);

  std::vector<std::vector<std::uint8_t>> messages;
  // Appends the messages cut from the datagram; their summed sizes are checked against the
  // datagram's length below.
  netvell::takeDumpDatagram(datagram, sequence, messages);
  std::size_t taken = 0;
  for (const auto& message : messages) {
    taken += message.size();
    readEveryWay(message);
  }
  netvell::fuzz::check(taken <= datagram.size(), "the messages lie within the datagram");
  // The whole datagram is also read as a single message, so the readers meet lengths and headers
  // that the cutting may have refused.
  readEveryWay(datagram);
  return 0;
}
