#pragma once

#include "link/net/reachability_probe.h"

namespace netvell {

struct LinkPorts;

// The process-wide Linux implementations of the device link's ports.
LinkPorts linuxLinkPorts();
ReachabilityProbe& linuxReachabilityProbe();

}  // namespace netvell
