#pragma once

#include <functional>

#include "assign/adapter_locks.h"
#include "frontend/network_check_ports.h"
#include "link/xport_manager.h"

namespace netvell {

// Check network…'s ports over a system's link ports (Qt-free, for both desktop programs): the
// facts of gatherNetworkFacts, and a probe through an XportManager of its own on `linkPorts()`,
// holding the adapter's lock from `locks` (which outlives every probe).
NetworkCheckPorts linkNetworkCheckPorts(std::function<LinkPorts()> linkPorts, AdapterLocks& locks);

}  // namespace netvell
