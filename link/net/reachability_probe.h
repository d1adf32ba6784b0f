#pragma once

#include <cstdint>
#include <optional>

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

// The adapter a probe leaves through, onto its link, whatever the routing table says.
struct ProbeAdapter {
  std::uint32_t interfaceIndex = 0;
  NetAddress address = 0;  // the adapter's own address, the probe's source
  bool operator==(const ProbeAdapter&) const = default;
};

// Does a host answer at this IPv4 address within `maxHops` hops? Bounded in time. With an
// adapter, the question is asked on that adapter's link, for addresses of its subnet and
// others alike; without one, wherever the routing table leads (the Assign command probes
// before its adapter is chosen).
class ReachabilityProbe {
 public:
  virtual ~ReachabilityProbe() = default;
  virtual ProbeResult probe(NetAddress destination, int maxHops, std::optional<ProbeAdapter> adapter) = 0;
};

}  // namespace netvell
