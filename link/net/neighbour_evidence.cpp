#include "link/net/neighbour_evidence.h"

#include <linux/neighbour.h>

#include <cstdint>

namespace netvell {

NeighbourEvidence judgeNeighbour(const NeighbourRecord& entry, std::chrono::milliseconds sinceProbeStart,
                                 long ticksPerSecond) {
  if (entry.linkAddress.empty() || (entry.state & NUD_NOARP) != 0) {
    return NeighbourEvidence::NoHost;
  }
  if ((entry.state & (NUD_PERMANENT | NUD_REACHABLE)) != 0) {
    return NeighbourEvidence::HostHolds;
  }
  // The kernel counts a confirmation only when the host itself answered (an ARP reply to us,
  // or traffic that proves the path); our own sends change `used` and `updated`, never this.
  if (entry.times && ticksPerSecond > 0) {
    const auto confirmedAgo = std::chrono::milliseconds(
        static_cast<std::int64_t>(entry.times->confirmedAgo) * 1000 / ticksPerSecond);
    if (confirmedAgo <= sinceProbeStart) {
      return NeighbourEvidence::HostHolds;
    }
  }
  if ((entry.state & (NUD_STALE | NUD_DELAY | NUD_PROBE)) != 0) {
    return NeighbourEvidence::Unconfirmed;
  }
  return NeighbourEvidence::NoHost;
}

NeighbourVerdict judgeNeighbourReading(const std::optional<NeighbourRecord>& entry,
                                       std::chrono::milliseconds sinceProbeStart,
                                       std::chrono::milliseconds bound, long ticksPerSecond) {
  if (!entry) {
    return NeighbourVerdict::NoHost;
  }
  switch (judgeNeighbour(*entry, sinceProbeStart, ticksPerSecond)) {
    case NeighbourEvidence::NoHost:
      return NeighbourVerdict::NoHost;
    case NeighbourEvidence::HostHolds:
      return NeighbourVerdict::HostHolds;
    case NeighbourEvidence::Unconfirmed:
      break;
  }
  // Our send moved a STALE entry to DELAY; the kernel asks by ARP after delay_first_probe_time
  // and ends REACHABLE or FAILED. An entry left STALE is one the kernel will not check now.
  const bool kernelChecking = (entry->state & (NUD_DELAY | NUD_PROBE)) != 0;
  return kernelChecking && sinceProbeStart < bound ? NeighbourVerdict::ReadAgain : NeighbourVerdict::CannotTell;
}

}  // namespace netvell
