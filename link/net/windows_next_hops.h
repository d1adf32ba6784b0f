#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>

#include <optional>
#include <span>

#include "link/net/next_hops.h"

namespace netvell {

// The next hop as Windows routes it (GetBestRoute2 on the interface): Windows sends a unicast
// for an address outside the interface's subnets to the gateway and may ignore MSG_DONTROUTE,
// so the device link asks before records go. Where the system does not offer GetBestRoute2
// (wine answers ERROR_NOT_SUPPORTED), the route is chosen from its route table
// (GetIpForwardTable2) by bestRouteOf. Any thread.
class WindowsNextHops final : public NextHops {
 public:
  NextHop nextHop(NetAddress destination, std::uint32_t interfaceIndex, NetAddress source) override;
};

// What the best route to `destination` through interface `interfaceIndex` (0: any) says: on the
// link when its next hop is unspecified or the destination itself, else the gateway. A route
// through another interface, or of another family, goes nowhere the device link may send.
NextHop nextHopOfRoute(const MIB_IPFORWARD_ROW2& route, NetAddress destination, std::uint32_t interfaceIndex);

// The route the system would take to `destination` out of interface `interfaceIndex` (0: any),
// chosen from a route table as routing does: among the IPv4 routes whose prefix holds the
// destination, the longest prefix, then the lowest metric. None when no route holds it.
std::optional<MIB_IPFORWARD_ROW2> bestRouteOf(std::span<const MIB_IPFORWARD_ROW2> routes, NetAddress destination,
                                              std::uint32_t interfaceIndex);

}  // namespace netvell
