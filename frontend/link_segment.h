#pragma once

#include <functional>

#include "assign/adapter_locks.h"
#include "frontend/commission_segment.h"
#include "link/net/reachability_probe.h"
#include "link/xport_manager.h"

namespace netvell {

// Opens segments over a system's link ports (Qt-free, for both desktop programs): each opening
// makes its own XportManager on `linkPorts()` and its own notification queue, resolves the
// chosen adapter by its friendly name, takes that adapter's lock without waiting (a busy
// adapter is said, not waited for) and puts a LinkDeviceField probing with `probe` behind it.
// `probe` and `locks` outlive every segment opened.
SegmentOpener linkSegmentOpener(std::function<LinkPorts()> linkPorts, ReachabilityProbe& probe, AdapterLocks& locks);

}  // namespace netvell
