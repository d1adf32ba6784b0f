#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "link/net/interface_listing.h"
#include "link/net/netlink_records.h"
#include "link/net/socket_layer.h"

// The network check: what this computer does to the query's answers, from facts read before.
// Nothing here reads the system or sends anything; the facts come from the system's gathering
// (network_facts.h) or from a test. Links, addresses and routes carry the numbers of
// link_numbers.h on every system.
namespace netvell::netcheck {

// ---- Facts ----

// The kernel's reverse-path filter settings (net.ipv4.conf.*.rp_filter): none where the value
// could not be read.
struct ReversePathFacts {
  bool exists = true;  // false where the system has no such filter: nothing is said of it
  std::optional<int> all;
  std::vector<std::pair<std::string, std::optional<int>>> byInterface;  // by system name
};

// A process that holds a socket open.
struct SocketOwner {
  int pid = 0;
  std::string name;         // its command name; empty when it could not be read
  bool ourProcess = false;  // the process doing the check
};

// One UDP socket bound to the query's port, as the kernel lists it.
struct PortSocket {
  RawAddress local;       // the address it is bound to (IPv4 or IPv6)
  std::uint32_t uid = 0;  // the user that made it
  std::uint64_t inode = 0;
  std::vector<SocketOwner> owners;  // empty when no readable process holds it
};

// What decides how the address check may ask a host for an echo.
struct EchoFacts {
  // net.ipv4.ping_group_range; none when it could not be read.
  struct GroupRange {
    std::uint32_t first = 1;
    std::uint32_t last = 0;  // below `first`: no group may
    friend bool operator==(const GroupRange&, const GroupRange&) = default;
  };
  std::optional<GroupRange> pingGroups;
  std::vector<std::uint32_t> ourGroups;  // effective group and supplementary groups
  bool rawCapability = false;            // CAP_NET_RAW among our effective capabilities
  // False where any program may send echo requests (the system's ICMP helper): nothing is said of it.
  bool restricted = true;
};

struct NetworkFacts {
  int tablesError = 0;       // 0, or the system's code that kept its tables from being read
  InterfaceSnapshot tables;  // IPv4 links, addresses, routes and nexthop objects
  ReversePathFacts reversePath;
  std::optional<std::vector<PortSocket>> portSockets;  // none when the socket table was unreadable
  std::uint32_t ourUid = 0;
  EchoFacts echo;
};

// ---- Findings ----

enum class Severity { Ok, Note, Warning, Problem };

struct Ipv4Prefix {
  NetAddress address = 0;  // network order
  std::uint8_t length = 0;
  friend bool operator==(const Ipv4Prefix&, const Ipv4Prefix&) = default;
};

struct AdapterPrefix {
  std::string adapter;
  Ipv4Prefix prefix;
  friend bool operator==(const AdapterPrefix&, const AdapterPrefix&) = default;
};

// The reverse-path filter as it applies to one adapter.
struct ReversePathValues {
  int effective = 0;             // the larger of the "all" and the adapter's value
  int all = 0;                   // the "all" value
  std::optional<int> suggested;  // the value to set for the adapter, where one helps
};

enum class UnusableReason { Loopback, NoBroadcast, PortOfAnother };

// One type for each kind of finding, holding what the kind's words need. A new kind is added
// to FindingKind, and every visitor of it (its words, its JSON) fails to compile until it
// says something of it.

// The machine as a whole.
struct TablesUnreadable {  // Problem: the kernel's interface tables could not be read
  int error = 0;
};
struct NoAdapter {};          // Problem: no link could carry the query
struct NoAdapterWithIpv4 {};  // Problem: none of the links that could carry it has an IPv4 address
struct AdapterNotFound {};    // Problem: no link has the asked name
struct AdapterNotUsable {     // Problem: the asked link cannot carry the query
  UnusableReason reason = UnusableReason::Loopback;
  std::string master;  // PortOfAnother: the bridge, bond or team
};
// Up or down.
struct AdapterDown {};  // administratively down
struct NoLink {         // up, but no carrier or not operational
  bool carrier = false;        // the kernel sees a carrier (IFF_LOWER_UP)
  std::uint8_t operState = 0;  // IF_OPER_*
};
// Addresses.
struct NoIpv4Address {};
struct AdapterReady {  // Ok: up, with link and IPv4 addresses
  std::vector<Ipv4Prefix> addresses;
};
// Reverse-path filter.
struct ReversePathAccepts {  // Ok: answers from outside the subnet pass
  ReversePathValues values;
};
struct ReversePathStrict {  // Warning: answers from outside the adapter's subnets are dropped
  ReversePathValues values;
};
struct ReversePathStrictDefaultHere {  // Note: strict, but the default route leaves through this adapter
  ReversePathValues values;
};
struct ReversePathLooseUnrouted {  // Note: loose, but no route covers most addresses
  ReversePathValues values;
};
struct ReversePathUnknown {};  // Note: the setting could not be read
// Subnets.
struct SharedSubnet {  // Warning: every address of the adapters that overlap
  std::vector<AdapterPrefix> members;
};
struct SubnetsDistinct {};  // Ok
// Default route.
struct DefaultRouteThroughTunnel {  // Warning
  std::string tunnel;               // the interface
  std::string kind;                 // the link kind ("wireguard", "tun", ...) or empty
  std::uint16_t linkType = 0;       // ARPHRD_*
  std::uint32_t table = 0;          // the routing table holding the route
  std::uint8_t prefixLength = 0;    // 0, or 1 for a pair of half routes
};
struct NoTunnelDefaultRoute {};  // Ok
// The query's port.
struct PortHeld {                   // Warning: another process has a socket on the port
  std::vector<PortSocket> sockets;  // the others' sockets that can take our answers
  std::uint32_t ourUid = 0;
};
struct PortFree {};     // Ok
struct PortUnknown {};  // Note: the socket table could not be read
// Echo requests of the address check.
struct EchoDatagram {  // Ok: unprivileged ICMP echo
  std::optional<EchoFacts::GroupRange> pingGroups;
};
struct EchoRaw {  // Ok: raw ICMP
  std::optional<EchoFacts::GroupRange> pingGroups;
};
struct EchoUnavailable {  // Note: the UDP probe stands in
  std::optional<EchoFacts::GroupRange> pingGroups;
};

using FindingKind =
    std::variant<TablesUnreadable, NoAdapter, NoAdapterWithIpv4, AdapterNotFound, AdapterNotUsable, AdapterDown, NoLink,
                 NoIpv4Address, AdapterReady, ReversePathAccepts, ReversePathStrict, ReversePathStrictDefaultHere,
                 ReversePathLooseUnrouted, ReversePathUnknown, SharedSubnet, SubnetsDistinct,
                 DefaultRouteThroughTunnel, NoTunnelDefaultRoute, PortHeld, PortFree, PortUnknown, EchoDatagram,
                 EchoRaw, EchoUnavailable>;

struct Finding {
  Severity severity = Severity::Ok;
  std::optional<std::string> adapter;  // the adapter's system name; none for the machine
  FindingKind kind;
};

// The findings on `facts`: first the machine's, then each adapter's in the kernel's index
// order, then subnets, default route, port and echo. Adapters are the links that can carry the
// query's broadcast (not loopback, able to broadcast, no port of a bridge, bond or team),
// down ones included. With `adapter` (a system name, else an alias) only that adapter's
// findings and those of the machine that concern it are given; the state of an asked adapter
// is a Problem where an unasked one's is a Note.
std::vector<Finding> checkNetwork(const NetworkFacts& facts, const std::optional<std::string>& adapter);

// The gravest severity among the findings; Ok for none.
Severity worstSeverity(const std::vector<Finding>& findings);

}  // namespace netvell::netcheck
