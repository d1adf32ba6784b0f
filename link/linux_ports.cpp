#include "link/linux_ports.h"

#include "link/net/errno_text.h"
#include "link/net/linux_interface_tables.h"
#include "link/net/linux_reachability_probe.h"
#include "link/net/posix_socket_layer.h"
#include "link/xport_manager.h"

namespace netvell {

LinkPorts linuxLinkPorts() {
  // Never destroyed: the device link lives until the process ends, and a setup worker may
  // still use these while the program exits.
  static auto* const sockets = new PosixSocketLayer();
  static auto* const clock = new SteadyClock();
  static auto* const tables = new LinuxInterfaceTables();
  static auto* const errorText = new ErrnoText();
  static auto* const nextHops = new OnLinkNextHops();
  return LinkPorts{*sockets, *clock, *tables, *errorText, nextHops};
}

XportManager& XportManager::instance() {
  static XportManager* const theInstance = new XportManager(linuxLinkPorts());
  return *theInstance;
}

ReachabilityProbe& linuxReachabilityProbe() {
  static auto* const probe = new LinuxReachabilityProbe();
  return *probe;
}

}  // namespace netvell
