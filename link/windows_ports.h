#pragma once

#include "link/net/reachability_probe.h"

namespace netvell {

struct LinkPorts;

// The process-wide Windows implementations of the device link's ports.
LinkPorts windowsLinkPorts();
ReachabilityProbe& windowsReachabilityProbe();

}  // namespace netvell
