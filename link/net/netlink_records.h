#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Pure readers of rtnetlink messages: the kernel's bytes in, plain records out. No descriptor
// is touched here, so tests feed them canned messages.
namespace netvell {

// An IPv4 or IPv6 address as the kernel carries it (network order, IPv4 in the first 4 bytes).
struct RawAddress {
  std::uint8_t family = 0;  // AF_INET or AF_INET6
  std::array<std::uint8_t, 16> bytes{};

  std::size_t size() const;  // 4 or 16
  bool isZero() const;
  std::string text() const;  // inet_ntop's text
  friend bool operator==(const RawAddress&, const RawAddress&) = default;
};

// One RTM_NEWLINK message.
struct LinkRecord {
  std::uint32_t messageLength = 0;
  std::uint32_t index = 0;
  std::uint16_t type = 0;   // ARPHRD_*
  std::uint32_t flags = 0;  // IFF_*
  std::string name;
  std::string alias;  // IFLA_IFALIAS, empty when none was given
  std::string kind;   // IFLA_INFO_KIND (veth, bridge, ...), empty for plain devices
  std::uint32_t master = 0;  // IFLA_MASTER: the bridge, bond, team or VRF it belongs to; 0 for none
  std::vector<std::uint8_t> hardwareAddress;
  std::uint32_t mtu = 0;
  std::uint8_t operState = 0;  // IF_OPER_*
  bool ipv6Enabled = false;    // has IPv6 state and disable_ipv6 is off
};

// One RTM_NEWADDR message.
struct AddressRecord {
  std::uint32_t index = 0;
  std::uint8_t prefixLength = 0;
  RawAddress address;  // IFA_LOCAL, else IFA_ADDRESS
};

// Where a route leaves: an interface, and the gateway when the route has one.
struct RouteHop {
  std::uint32_t index = 0;
  std::optional<RawAddress> gateway;
};

// One RTM_NEWROUTE message of IPv4 or IPv6.
struct RouteRecord {
  std::uint32_t table = 0;
  std::uint32_t priority = 0;  // metric
  std::uint8_t destinationLength = 0;
  RawAddress destination;      // all zeros for a default route
  std::vector<RouteHop> hops;  // one, or the nexthops of a multipath route
  std::uint8_t scope = 0;      // RT_SCOPE_*: link and host for on-link destinations
  std::uint32_t nexthopId = 0;  // RTA_NH_ID: the hops are those of this nexthop object
};

// One RTM_NEWNEXTHOP message: a nexthop object that routes refer to by its id. Either a
// single hop or a group of other objects' ids.
struct NexthopRecord {
  std::uint32_t id = 0;
  RouteHop hop;                       // interface and gateway of a single nexthop
  std::vector<std::uint32_t> group;   // member ids of a group, empty for a single nexthop
};

// Where a route leaves: its own hops, or those of the nexthop object it names (a group's
// members in order); none when the object is not among `nexthops`.
std::vector<RouteHop> hopsOf(const RouteRecord& route, const std::vector<NexthopRecord>& nexthops);

// The state of a dump after one datagram of its reply.
struct DumpProgress {
  bool done = false;
  int error = 0;             // errno reported by the kernel, 0 when none
  bool interrupted = false;  // the tables changed while the kernel dumped them
  bool malformed = false;    // the datagram does not hold whole messages
};

// Copies the messages of the dump numbered `sequence` from one received datagram into
// `messages` and says whether the dump ended, failed or goes on.
DumpProgress takeDumpDatagram(std::span<const std::uint8_t> datagram, std::uint32_t sequence,
                              std::vector<std::vector<std::uint8_t>>& messages);

// A dump request for `type` (RTM_GETLINK, RTM_GETADDR, RTM_GETROUTE, RTM_GETNEXTHOP) of one
// address family.
std::vector<std::uint8_t> dumpRequest(std::uint16_t type, std::uint8_t family, std::uint32_t sequence);

// Each reader returns none for a message that is not such a record (another type, a family
// other than IPv4 and IPv6, or malformed bytes); callers skip those.
std::optional<LinkRecord> parseLinkMessage(std::span<const std::uint8_t> message);
std::optional<AddressRecord> parseAddressMessage(std::span<const std::uint8_t> message);
std::optional<RouteRecord> parseRouteMessage(std::span<const std::uint8_t> message);
std::optional<NexthopRecord> parseNexthopMessage(std::span<const std::uint8_t> message);

// ---- Single lookups: the route to one address and the neighbour entry of one address ----

// The kernel's times of a neighbour entry (NDA_CACHEINFO), each as the age of the event in
// clock ticks (sysconf(_SC_CLK_TCK) per second), as the kernel reports them.
struct NeighbourTimes {
  std::uint32_t confirmedAgo = 0;  // since a host last confirmed the link address
  std::uint32_t usedAgo = 0;       // since we last sent through the entry
  std::uint32_t updatedAgo = 0;    // since the entry last changed (also by our own use)
};

// One RTM_NEWNEIGH message of IPv4 or IPv6.
struct NeighbourRecord {
  std::uint8_t family = 0;  // AF_INET or AF_INET6
  std::uint32_t index = 0;  // the interface
  std::uint16_t state = 0;  // NUD_* bits
  std::uint8_t flags = 0;   // NTF_* bits
  std::optional<RawAddress> destination;   // NDA_DST
  std::vector<std::uint8_t> linkAddress;   // NDA_LLADDR, empty while unresolved
  std::optional<NeighbourTimes> times;     // NDA_CACHEINFO
};

std::optional<NeighbourRecord> parseNeighbourMessage(std::span<const std::uint8_t> message);

// A request for the kernel's route to one IPv4 address (`destination` in network order), as
// the kernel would pick it for a datagram sent there. The kernel answers with one
// RTM_NEWROUTE and an acknowledgement, or with an error.
std::vector<std::uint8_t> routeLookupRequest(std::uint32_t destination, std::uint32_t sequence);

// A request for the neighbour entry of one IPv4 address on interface `index`. The kernel
// answers with one RTM_NEWNEIGH and an acknowledgement, or with ENOENT when there is none.
std::vector<std::uint8_t> neighbourLookupRequest(std::uint32_t destination, std::uint32_t index,
                                                 std::uint32_t sequence);

}  // namespace netvell
