/*
 * Builds the Linux segment opener from the Linux link ports and reachability probe.
 */
#include "app/linux_commission_segment.h"

#include "frontend/link_segment.h"
#include "link/linux_ports.h"

namespace netvell {

SegmentOpener linuxSegmentOpener(AdapterLocks& locks) {
  return linkSegmentOpener(&linuxLinkPorts, linuxReachabilityProbe(), locks);
}

}  // namespace netvell
