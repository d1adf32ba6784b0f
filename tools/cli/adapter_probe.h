#pragma once

#include <optional>
#include <string>

#include "link/net/interface_tables.h"
#include "link/net/reachability_probe.h"

namespace netvell::cli {

// The address probe of `netvell-cli assign`. The Assign command probes before it chooses the
// adapter; when the command line names the adapter, the choice is known already, and the
// probe asks on that adapter's link. A caller that names an adapter itself keeps it.
class AdapterProbe final : public ReachabilityProbe {
 public:
  AdapterProbe(ReachabilityProbe& probe, std::optional<ProbeAdapter> adapter) : probe_(probe), adapter_(adapter) {}

  ProbeResult probe(NetAddress destination, int maxHops, std::optional<ProbeAdapter> adapter) override {
    return probe_.probe(destination, maxHops, adapter ? adapter : adapter_);
  }

 private:
  ReachabilityProbe& probe_;
  std::optional<ProbeAdapter> adapter_;
};

// The adapter of this friendly name, as the Assign command will resolve it; none when the
// name is empty or not listed (the adapter choice says so later).
std::optional<ProbeAdapter> probeAdapterNamed(InterfaceTables& tables, const std::string& friendlyName);

}  // namespace netvell::cli
