#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "link/net/device_description.h"
#include "link/net/interface_tables.h"
#include "link/net/netlink_records.h"
#include "link/net/proc_net_counts.h"
#include "link/net/resolver_config.h"

// The listings built from what the kernel and the system files said, with no I/O of their own.
namespace netvell {

// One look at the system, as read by the Linux interface tables. Parts that a listing does
// not need may stay empty.
struct InterfaceSnapshot {
  std::vector<LinkRecord> links;                 // any order: listings go by interface index
  std::vector<AddressRecord> addresses;          // the kernel's order
  std::vector<RouteRecord> routes;               // the kernel's order, every table
  std::vector<NexthopRecord> nexthops;           // the objects that routes refer to by id
  std::map<std::uint32_t, DeviceFacts> devices;  // by interface index
  CountsByInterface ipv4Multicast;
  CountsByInterface ipv6Multicast;
  CountsByInterface ipv6Anycast;
  ResolverConfig resolver;
};

// Every link by interface index, with the addresses, counts and prefixes of `family`.
// kListingNoData, with no adapters, when no link has a unicast address of the family.
//
// Prefixes are the on-link destinations (routes of link or host scope, no gateway routes) in
// the main and local tables that leave through the link, ordered by family (IPv4 first),
// table (main first), destination address and destination length. DNS servers and suffix come
// from the resolver configuration, given to every link but loopback.
//
// A link's friendly name is its alias where no other link bears that alias or has it as its
// name, else its interface name: two adapters never share a friendly name.
std::uint32_t assembleAddressListing(ListingFamily family, const InterfaceSnapshot& snapshot,
                                     std::vector<AdapterAddresses>& adapters);

// Every link but loopback by interface index, with its first IPv4 address and that address's
// mask, and its first gateway: the gateway of a default route through the link before that of
// any other route through it, the main table before others, then the lowest metric, then the
// kernel's order. Routes built on nexthop objects leave through the objects' hops. Each adapter
// says whether it is up, sends broadcasts, and which bridge, bond or team it is a port of (a
// VRF takes no port's traffic, so it does not count). kListingNoData, with no adapters, when
// there is no such link.
std::uint32_t assembleInfoListing(const InterfaceSnapshot& snapshot, std::vector<AdapterInfo>& adapters);

}  // namespace netvell
