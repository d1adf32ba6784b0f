#pragma once

#include <cstdint>

#include "link/net/socket_layer.h"

namespace netvell {

enum class ProbeOutcome {
  Answered,  // some host answered at the address within the hop limit
  Silent,    // the probe ran and nobody answered in time
  Failed,    // the probe could not run; nothing is known about the address
};

struct ProbeResult {
  ProbeOutcome outcome = ProbeOutcome::Failed;
  std::uint32_t errorCode = 0;  // the platform's code when the probe failed
};

// Does a host answer at this IPv4 address within `maxHops` hops? Bounded in time.
class ReachabilityProbe {
 public:
  virtual ~ReachabilityProbe() = default;
  virtual ProbeResult probe(NetAddress destination, int maxHops) = 0;
};

}  // namespace netvell
