#pragma once

#include <functional>
#include <stop_token>
#include <string>

#include "assign/adapter_locks.h"
#include "netcheck/network_check.h"
#include "netcheck/segment_probe.h"

namespace netvell {

// What Help > Check network… reaches beyond its widgets. Both functions run on the dialog's
// worker thread, never on the GUI thread; the program passes the Linux ones, tests canned ones.
struct NetworkCheckPorts {
  // Reads this computer's network facts; only reads.
  std::function<netcheck::NetworkFacts()> gatherFacts;
  // One discovery query on the adapter of this system name, and who answered; ends early
  // (Stopped) when the token asks.
  std::function<netcheck::SegmentProbeResult(const std::string& adapter, std::stop_token stop)> probe;
};

// The Linux ones: the facts of the calling thread's network namespace, and a probe through an
// XportManager of its own on the Linux link ports, holding the adapter's lock from `locks`
// (which outlives every probe).
NetworkCheckPorts linuxNetworkCheckPorts(AdapterLocks& locks);

}  // namespace netvell
