#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>

#include "link/net/next_hops.h"

namespace netvell {

// The next hop as Windows routes it (GetBestRoute2 on the interface): Windows sends a unicast
// for an address outside the interface's subnets to the gateway and may ignore MSG_DONTROUTE,
// so the device link asks before records go. Any thread.
class WindowsNextHops final : public NextHops {
 public:
  NextHop nextHop(NetAddress destination, std::uint32_t interfaceIndex, NetAddress source) override;
};

// What the best route to `destination` through interface `interfaceIndex` (0: any) says: on the
// link when its next hop is unspecified or the destination itself, else the gateway. A route
// through another interface, or of another family, goes nowhere the device link may send.
NextHop nextHopOfRoute(const MIB_IPFORWARD_ROW2& route, NetAddress destination, std::uint32_t interfaceIndex);

}  // namespace netvell
