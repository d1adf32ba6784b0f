#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>

#include <chrono>
#include <optional>

#include "link/net/neighbour_evidence.h"
#include "link/net/next_hops.h"
#include "link/net/reachability_probe.h"

namespace netvell {

// The reachability probe on Windows: echo requests with IcmpSendEcho2Ex, the hop limit as
// their TTL, from the adapter's address when there is one, up to three within `timeout`. An
// echo reply, or any answer sent by the probed address itself, means a host is there. When
// nobody answered an address that the system reaches without a gateway (NextHops), the
// neighbour table decides (GetIpNetTable2; SendARP and ResolveIpNetEntry2 are not used): a host
// that answered ARP holds the address. Addresses where no single host can answer are Silent
// without anything being sent. A probe that cannot be sent fails: nothing is known then.
// Any thread may probe; probes share no state.
class WindowsReachabilityProbe final : public ReachabilityProbe {
 public:
  explicit WindowsReachabilityProbe(NextHops& nextHops,
                                    std::chrono::milliseconds timeout = std::chrono::milliseconds(1000),
                                    std::chrono::milliseconds recheckBound = std::chrono::milliseconds(10000));

  ProbeResult probe(NetAddress destination, int maxHops, std::optional<ProbeAdapter> adapter) override;

 private:
  NextHops& nextHops_;
  std::chrono::milliseconds timeout_;
  std::chrono::milliseconds recheckBound_;
};

// What one reading of the neighbour table says about the probed address (none: no row for it).
// A row without a link address (all zeros, whatever its state) is nobody; a confirmed or pinned
// one is a host; one the system is checking again is read again until `bound` has passed since
// the probe's start, then it cannot be told.
NeighbourVerdict judgeNeighbourRow(const std::optional<MIB_IPNET_ROW2>& row, std::chrono::milliseconds sinceProbeStart,
                                   std::chrono::milliseconds bound);

}  // namespace netvell
