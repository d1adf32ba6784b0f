#pragma once

#include <functional>
#include <stop_token>
#include <string>

#include "netcheck/network_check.h"
#include "netcheck/segment_probe.h"

namespace netvell {

// What Help > Check network… reaches beyond its widgets. Both functions run on the dialog's
// worker thread, never on the GUI thread; each program passes its own
// (link_network_check_ports.h over its link ports), tests canned ones.
struct NetworkCheckPorts {
  // Reads this computer's network facts; only reads.
  std::function<netcheck::NetworkFacts()> gatherFacts;
  // One discovery query on the adapter of this system name, and who answered; ends early
  // (Stopped) when the token asks.
  std::function<netcheck::SegmentProbeResult(const std::string& adapter, std::stop_token stop)> probe;
};

}  // namespace netvell
