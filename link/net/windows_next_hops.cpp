/*
 * Finds the IPv4 next hop toward a destination, optionally through one interface. GetBestRoute2
 * picks the route where the system has it; otherwise the route table is scanned for the longest
 * matching prefix with the lowest metric. nextHopOfRoute then classes the route as on-link, via a
 * gateway, or unknown with a system code.
 */
#include "link/net/windows_next_hops.h"

namespace netvell {

namespace {

SOCKADDR_INET inetAddress(NetAddress address) {
  SOCKADDR_INET result{};
  result.Ipv4.sin_family = AF_INET;
  result.Ipv4.sin_addr.s_addr = address;
  return result;
}

bool holds(const IP_ADDRESS_PREFIX& prefix, NetAddress destination) {
  if (prefix.Prefix.si_family != AF_INET || prefix.PrefixLength > 32) return false;
  // Length 0 takes mask 0, which holds every address, since shifting a 32-bit value by 32 is
  // undefined.
  const std::uint32_t mask = prefix.PrefixLength == 0 ? 0 : ~std::uint32_t{0} << (32 - prefix.PrefixLength);
  return ((ntohl(prefix.Prefix.Ipv4.sin_addr.s_addr) ^ ntohl(destination)) & mask) == 0;
}

// The best route from the route table, for a system without GetBestRoute2.
NextHop nextHopFromTable(NetAddress destination, std::uint32_t interfaceIndex) {
  MIB_IPFORWARD_TABLE2* table = nullptr;
  const DWORD error = GetIpForwardTable2(AF_INET, &table);
  // ERROR_NOT_FOUND is an empty table, which ends in no route below.
  if (error != NO_ERROR && error != ERROR_NOT_FOUND) {
    return NextHop{NextHop::Kind::Unknown, 0, error};
  }
  std::optional<MIB_IPFORWARD_ROW2> route;
  if (table != nullptr) {
    route = bestRouteOf(std::span<const MIB_IPFORWARD_ROW2>(table->Table, table->NumEntries), destination,
                        interfaceIndex);
    FreeMibTable(table);
  }
  if (!route) {
    return NextHop{NextHop::Kind::Unknown, 0, ERROR_NETWORK_UNREACHABLE};
  }
  return nextHopOfRoute(*route, destination, interfaceIndex);
}

}  // namespace

std::optional<MIB_IPFORWARD_ROW2> bestRouteOf(std::span<const MIB_IPFORWARD_ROW2> routes, NetAddress destination,
                                              std::uint32_t interfaceIndex) {
  std::optional<MIB_IPFORWARD_ROW2> best;
  for (const MIB_IPFORWARD_ROW2& route : routes) {
    if ((interfaceIndex != 0 && route.InterfaceIndex != interfaceIndex) ||
        !holds(route.DestinationPrefix, destination)) {
      continue;
    }
    // A longer prefix wins; at equal length the lower metric wins; on a full tie the earlier row
    // stays.
    const bool longer = best && route.DestinationPrefix.PrefixLength > best->DestinationPrefix.PrefixLength;
    const bool cheaper = best && route.DestinationPrefix.PrefixLength == best->DestinationPrefix.PrefixLength &&
                         route.Metric < best->Metric;
    if (!best || longer || cheaper) best = route;
  }
  return best;
}

NextHop nextHopOfRoute(const MIB_IPFORWARD_ROW2& route, NetAddress destination, std::uint32_t interfaceIndex) {
  const ADDRESS_FAMILY family = route.NextHop.si_family;
  // A route on another interface, or one with an IPv6 next hop, gives no usable hop.
  if ((interfaceIndex != 0 && route.InterfaceIndex != interfaceIndex) || (family != AF_INET && family != AF_UNSPEC)) {
    return NextHop{NextHop::Kind::Unknown, 0, ERROR_NETWORK_UNREACHABLE};
  }
  const NetAddress hop = family == AF_INET ? route.NextHop.Ipv4.sin_addr.s_addr : 0;
  // An unset next hop, or one equal to the destination, means the destination is reached directly
  // on the link.
  if (hop == 0 || hop == destination) {
    return NextHop{NextHop::Kind::OnLink};
  }
  return NextHop{NextHop::Kind::Gateway, hop};
}

NextHop WindowsNextHops::nextHop(NetAddress destination, std::uint32_t interfaceIndex, NetAddress source) {
  const SOCKADDR_INET to = inetAddress(destination);
  const SOCKADDR_INET from = inetAddress(source);
  MIB_IPFORWARD_ROW2 route{};
  SOCKADDR_INET bestSource{};
  // The source is passed only when nonzero, so 0 lets the system choose; the chosen source in
  // bestSource goes unused.
  const DWORD error =
      GetBestRoute2(nullptr, interfaceIndex, source != 0 ? &from : nullptr, &to, 0, &route, &bestSource);
  if (error == ERROR_NOT_SUPPORTED) {
    return nextHopFromTable(destination, interfaceIndex);
  }
  if (error != NO_ERROR) {
    return NextHop{NextHop::Kind::Unknown, 0, error};
  }
  return nextHopOfRoute(route, destination, interfaceIndex);
}

}  // namespace netvell
