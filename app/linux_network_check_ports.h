#pragma once

#include "assign/adapter_locks.h"
#include "frontend/network_check_ports.h"

namespace netvell {

// The Linux ones: the facts of the calling thread's network namespace, and a probe through an
// XportManager of its own on the Linux link ports, holding the adapter's lock from `locks`
// (which outlives every probe).
NetworkCheckPorts linuxNetworkCheckPorts(AdapterLocks& locks);

}  // namespace netvell
