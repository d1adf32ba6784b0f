#pragma once

#include <chrono>
#include <optional>

#include "link/net/netlink_records.h"

namespace netvell {

// What the kernel's neighbour entry for a probed on-link address says about a host there,
// read once the probe's time is over. Sending the probe made the kernel resolve the address
// by ARP, which hosts answer even when they drop every echo request.
enum class NeighbourEvidence {
  NoHost,       // no link address: nobody answered ARP (INCOMPLETE, FAILED), or the link has no ARP
  HostHolds,    // a host confirmed the link address during the probe, the kernel still trusts an
                // earlier confirmation (REACHABLE), or an administrator pinned it (PERMANENT)
  Unconfirmed,  // a host held the address earlier, and the kernel has not checked it again yet
                // (STALE, DELAY, PROBE): it does so within seconds of being used
};

// `sinceProbeStart`: the time from the probe's first send to the reading of `entry`;
// `ticksPerSecond`: the unit of the entry's times (sysconf(_SC_CLK_TCK)).
NeighbourEvidence judgeNeighbour(const NeighbourRecord& entry, std::chrono::milliseconds sinceProbeStart,
                                 long ticksPerSecond);

// What a silent probe makes of one reading of the neighbour entry (none: the kernel has no
// entry), taken `sinceProbeStart` after its first send.
enum class NeighbourVerdict {
  NoHost,
  HostHolds,
  ReadAgain,   // the kernel is checking an earlier host again (DELAY, then PROBE) and `bound`
               // has not passed: its answer comes within seconds
  CannotTell,  // an earlier host that the kernel is not checking (STALE), or `bound` passed first
};

NeighbourVerdict judgeNeighbourReading(const std::optional<NeighbourRecord>& entry,
                                       std::chrono::milliseconds sinceProbeStart,
                                       std::chrono::milliseconds bound, long ticksPerSecond);

}  // namespace netvell
