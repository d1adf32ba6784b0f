#pragma once

#include "link/net/reachability_probe.h"

namespace netvell {

// Stub until the Linux implementation lands.
class LinuxReachabilityProbe final : public ReachabilityProbe {
 public:
  ProbeResult probe(NetAddress, int) override { return {}; }
};

}  // namespace netvell
