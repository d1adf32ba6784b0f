#pragma once

#include <vector>

#include "link/net/interface_tables.h"
#include "link/net/system_error_text.h"
#include "netcheck/network_check.h"

// What the network check asks of the system it runs on; linux_network_facts.cpp or
// windows_network_facts.cpp answers, as CMake chooses.
namespace netvell::netcheck {

// Reads the facts in the calling thread's network namespace (on Linux; Windows has one):
// the interface tables, the sockets on the query's port with the processes that hold them, and
// the system's settings that decide what reaches us. Only reads; any thread may call it.
NetworkFacts gatherNetworkFacts();

// The links of `tables` that the adapter choice lists, by the system's own rules, loopback
// left out: each says whether it is up, sends broadcasts and whose port it is.
std::vector<AdapterInfo> offeredAdapters(const InterfaceSnapshot& tables);

// The system's text for the error codes the facts carry.
SystemErrorText& factsErrorText();

}  // namespace netvell::netcheck
