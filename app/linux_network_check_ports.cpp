/*
 * Builds the Linux network check ports by handing linkNetworkCheckPorts the Linux link ports.
 */
#include "app/linux_network_check_ports.h"

#include "frontend/link_network_check_ports.h"
#include "link/linux_ports.h"

namespace netvell {

NetworkCheckPorts linuxNetworkCheckPorts(AdapterLocks& locks) { return linkNetworkCheckPorts(&linuxLinkPorts, locks); }

}  // namespace netvell
