/*
 * Turns one InterfaceSnapshot of netlink links, addresses, routes and nexthops, with device facts,
 * resolver data and multicast counts, into adapter listings. assembleAddressListing builds one
 * AdapterAddresses per link, filtered by family, and assembleInfoListing builds one AdapterInfo
 * per non-loopback link, with its first IPv4 address and preferred gateway. Both order links by
 * index and return kListingNoData when the result holds nothing useful.
 */
#include "link/net/interface_listing.h"

#include <net/if.h>
#include <netinet/in.h>
#include <linux/rtnetlink.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <tuple>

#include "link/net/address_text.h"

namespace netvell {

namespace {

// A hardware address longer than this is left out of the listing entirely rather than cut.
constexpr std::size_t kMaxPhysicalAddress = 8;
constexpr std::string_view kNoAddress = "0.0.0.0";

// IPv6 scope levels whose zones Linux numbers by interface index: interface-local and
// link-local. Wider scopes have no zones on Linux.
constexpr std::size_t kInterfaceLocalScope = 1;
constexpr std::size_t kLinkLocalScope = 2;

// Unspecified takes IPv4 and IPv6 and nothing else, so records of other families never enter a
// listing.
bool wants(ListingFamily listing, std::uint8_t family) {
  switch (listing) {
    case ListingFamily::Inet:
      return family == AF_INET;
    case ListingFamily::Inet6:
      return family == AF_INET6;
    case ListingFamily::Unspecified:
      break;
  }
  return family == AF_INET || family == AF_INET6;
}

// An interface missing from the counts has zero.
std::size_t countOf(const CountsByInterface& counts, std::uint32_t index) {
  const auto found = counts.find(index);
  return found == counts.end() ? 0 : found->second;
}

bool isLoopback(const LinkRecord& link) { return (link.flags & IFF_LOOPBACK) != 0; }

// A route counts for the link when any of its hops leaves through it, including one of several
// multipath hops.
bool leavesThrough(const std::vector<RouteHop>& hops, std::uint32_t index) {
  return std::any_of(hops.begin(), hops.end(), [&](const RouteHop& hop) { return hop.index == index; });
}

// Link and host scope: destinations on the link itself, not reached through a gateway.
bool isOnLink(const RouteRecord& route) { return route.scope == RT_SCOPE_LINK || route.scope == RT_SCOPE_HOST; }

ListedAddress listed(const RawAddress& address) {
  ListedAddress entry;
  entry.isIpv4 = address.family == AF_INET;
  if (entry.isIpv4) {
    std::memcpy(&entry.ipv4, address.bytes.data(), sizeof entry.ipv4);
  }
  entry.text = address.text();
  return entry;
}

std::vector<const LinkRecord*> byIndex(const std::vector<LinkRecord>& links) {
  std::vector<const LinkRecord*> ordered;
  for (const LinkRecord& link : links) {
    ordered.push_back(&link);
  }
  // stable_sort keeps the snapshot's order among links that share an index.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const LinkRecord* left, const LinkRecord* right) { return left->index < right->index; });
  return ordered;
}

std::string descriptionOf(const LinkRecord& link, const InterfaceSnapshot& snapshot) {
  const auto found = snapshot.devices.find(link.index);
  return deviceDescription(link, found == snapshot.devices.end() ? DeviceFacts{} : found->second);
}

// The administrator's alias names the adapter when it is unique among the links' names and
// aliases, else its interface name: the confirmed name must find this very adapter again.
std::string friendlyNameOf(const LinkRecord& link, const std::vector<LinkRecord>& links) {
  const bool aliasTaken = std::any_of(links.begin(), links.end(), [&](const LinkRecord& other) {
    // Alias lan on one link is passed over when another link is named lan or has the alias lan,
    // and the interface name is shown instead.
    return other.index != link.index && (other.name == link.alias || other.alias == link.alias);
  });
  return link.alias.empty() || aliasTaken ? link.name : link.alias;
}

// The bridge, bond or team (any master but a VRF) whose port the link is; empty when none.
std::string masterPortOf(const LinkRecord& link, const std::vector<LinkRecord>& links) {
  if (link.master == 0) {
    return {};
  }
  const auto master = std::find_if(links.begin(), links.end(), [&](const LinkRecord& other) { return other.index == link.master; });
  if (master == links.end()) {
    // A master missing from the links is still reported, by index: master 7 gives interface 7.
    return "interface " + std::to_string(link.master);
  }
  return master->kind == "vrf" ? std::string() : master->name;
}

std::vector<ListedAddress> prefixesOf(const LinkRecord& link, ListingFamily family, const InterfaceSnapshot& snapshot) {
  std::vector<const RouteRecord*> through;
  for (const RouteRecord& route : snapshot.routes) {
    // Only the main and local tables are looked at; on-link routes in other tables are left out of
    // the prefixes.
    if ((route.table == RT_TABLE_MAIN || route.table == RT_TABLE_LOCAL) && isOnLink(route) &&
        wants(family, route.destination.family) && leavesThrough(hopsOf(route, snapshot.nexthops), link.index)) {
      through.push_back(&route);
    }
  }
  // Orders IPv4 before IPv6 and the main table before local, then by destination bytes and prefix
  // length, since false sorts before true.
  const auto key = [](const RouteRecord* route) {
    return std::tuple(route->destination.family != AF_INET, route->table != RT_TABLE_MAIN, route->destination.bytes,
                      route->destinationLength);
  };
  std::stable_sort(through.begin(), through.end(),
                   [&](const RouteRecord* left, const RouteRecord* right) { return key(left) < key(right); });
  std::vector<ListedAddress> prefixes;
  for (const RouteRecord* route : through) {
    prefixes.push_back(listed(route->destination));
  }
  return prefixes;
}

std::string firstGatewayOf(const LinkRecord& link, const InterfaceSnapshot& snapshot) {
  std::optional<RawAddress> best;
  std::tuple<bool, bool, std::uint32_t> bestKey;
  for (const RouteRecord& route : snapshot.routes) {
    if (route.destination.family != AF_INET) {
      continue;
    }
    for (const RouteHop& hop : hopsOf(route, snapshot.nexthops)) {
      // A nexthop object may reach an IPv4 destination through an IPv6 gateway; only a dotted
      // gateway is one.
      if (hop.index != link.index || !hop.gateway || hop.gateway->family != AF_INET || hop.gateway->isZero()) {
        continue;
      }
      // Lower keys win: a default route (length 0) before a specific one, the main table before
      // others, then lower priority, so a main-table default at metric 100 beats one at 600.
      const auto key = std::tuple(route.destinationLength != 0, route.table != RT_TABLE_MAIN, route.priority);
      if (!best || key < bestKey) {
        best = hop.gateway;
        bestKey = key;
      }
    }
  }
  return best ? best->text() : std::string(kNoAddress);
}

std::string maskText(std::uint8_t prefixLength) {
  // Length 0 is handled apart because shifting a 32-bit value by 32 is undefined, and lengths
  // above 32 are clamped; 24 gives 0xFFFFFF00, shown as 255.255.255.0.
  const std::uint32_t mask =
      prefixLength == 0 ? 0 : ~std::uint32_t{0} << (32 - std::min<std::uint8_t>(prefixLength, 32));
  return inetNtoa(toNetworkOrder(mask));
}

AdapterAddresses adapterOf(const LinkRecord& link, ListingFamily family, const InterfaceSnapshot& snapshot) {
  AdapterAddresses adapter;
  adapter.length = link.messageLength;
  adapter.ifIndex = link.index;
  adapter.adapterName = link.name;
  adapter.friendlyName = friendlyNameOf(link, snapshot.links);
  adapter.description = descriptionOf(link, snapshot);
  for (const AddressRecord& address : snapshot.addresses) {
    if (address.index == link.index && wants(family, address.address.family)) {
      adapter.unicast.push_back(listed(address.address));
    }
  }
  if (wants(family, AF_INET)) {
    // With Unspecified both multicast counts add up; anycast is counted for IPv6 only.
    adapter.multicastCount += countOf(snapshot.ipv4Multicast, link.index);
  }
  if (wants(family, AF_INET6)) {
    adapter.multicastCount += countOf(snapshot.ipv6Multicast, link.index);
    adapter.anycastCount = countOf(snapshot.ipv6Anycast, link.index);
  }
  // Loopback keeps an empty DNS suffix and zero DNS servers.
  if (!isLoopback(link)) {
    adapter.dnsSuffix = snapshot.resolver.dnsSuffix;
    adapter.dnsServerCount = (wants(family, AF_INET) ? snapshot.resolver.ipv4Servers : 0) +
                             (wants(family, AF_INET6) ? snapshot.resolver.ipv6Servers : 0);
  }
  if (link.hardwareAddress.size() <= kMaxPhysicalAddress) {
    adapter.physicalAddress = link.hardwareAddress;
  }
  adapter.flags = link.flags;
  adapter.mtu = link.mtu;
  adapter.ifType = link.type;
  adapter.operStatus = link.operState;
  // 0 marks a link without IPv6.
  adapter.ipv6IfIndex = link.ipv6Enabled ? link.index : 0;
  // Both scopes use the interface index as their zone; the other slots keep the values
  // AdapterAddresses starts with.
  adapter.zoneIndices[kInterfaceLocalScope] = link.index;
  adapter.zoneIndices[kLinkLocalScope] = link.index;
  adapter.prefixes = prefixesOf(link, family, snapshot);
  return adapter;
}

}  // namespace

std::uint32_t assembleAddressListing(ListingFamily family, const InterfaceSnapshot& snapshot,
                                     std::vector<AdapterAddresses>& adapters) {
  adapters.clear();
  bool anyUnicast = false;
  for (const LinkRecord* link : byIndex(snapshot.links)) {
    adapters.push_back(adapterOf(*link, family, snapshot));
    anyUnicast = anyUnicast || !adapters.back().unicast.empty();
  }
  // Without a unicast address on any link the listing is emptied and reported as no data, even
  // when links exist.
  if (!anyUnicast) {
    adapters.clear();
    return kListingNoData;
  }
  return 0;
}

std::uint32_t assembleInfoListing(const InterfaceSnapshot& snapshot, std::vector<AdapterInfo>& adapters) {
  adapters.clear();
  for (const LinkRecord* link : byIndex(snapshot.links)) {
    if (isLoopback(*link)) {
      continue;
    }
    AdapterInfo adapter;
    adapter.adapterName = link->name;
    adapter.description = descriptionOf(*link, snapshot);
    adapter.ipAddress = kNoAddress;
    adapter.ipMask = kNoAddress;
    // The first IPv4 address of the link, in snapshot order, gives the address, and its prefix
    // length gives the mask.
    const auto first =
        std::find_if(snapshot.addresses.begin(), snapshot.addresses.end(), [&](const AddressRecord& address) {
          return address.index == link->index && address.address.family == AF_INET;
        });
    if (first != snapshot.addresses.end()) {
      adapter.ipAddress = first->address.text();
      adapter.ipMask = maskText(first->prefixLength);
    }
    adapter.gateway = firstGatewayOf(*link, snapshot);
    adapter.up = (link->flags & IFF_UP) != 0;
    adapter.broadcast = (link->flags & IFF_BROADCAST) != 0;
    adapter.portOf = masterPortOf(*link, snapshot.links);
    adapters.push_back(std::move(adapter));
  }
  // Loopback links are skipped, so a host with loopback alone gets kListingNoData.
  return adapters.empty() ? kListingNoData : 0;
}

}  // namespace netvell
