#include "link/windows_ports.h"

#include "link/net/windows_error_text.h"
#include "link/net/windows_interface_tables.h"
#include "link/net/windows_next_hops.h"
#include "link/net/windows_reachability_probe.h"
#include "link/net/windows_socket_layer.h"
#include "link/xport_manager.h"

namespace netvell {

namespace {

WindowsNextHops& nextHops() {
  static auto* const routes = new WindowsNextHops();
  return *routes;
}

}  // namespace

LinkPorts windowsLinkPorts() {
  // Never destroyed: the device link lives until the process ends, and a setup worker may
  // still use these while the program exits.
  static auto* const sockets = new WindowsSocketLayer(nextHops());
  static auto* const clock = new SteadyClock();
  static auto* const tables = new WindowsInterfaceTables();
  static auto* const errorText = new WindowsErrorText();
  return LinkPorts{*sockets, *clock, *tables, *errorText, &nextHops()};
}

XportManager& XportManager::instance() {
  static XportManager* const theInstance = new XportManager(windowsLinkPorts());
  return *theInstance;
}

ReachabilityProbe& windowsReachabilityProbe() {
  static auto* const probe = new WindowsReachabilityProbe(nextHops());
  return *probe;
}

}  // namespace netvell
