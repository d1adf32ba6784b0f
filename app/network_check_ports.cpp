/*
 * Makes the Linux network-check ports from the Linux link ports and the given adapter locks.
 */
#include "app/network_check_ports.h"

#include "app/link_network_check_ports.h"
#include "link/linux_ports.h"

namespace netvell {

NetworkCheckPorts linuxNetworkCheckPorts(AdapterLocks& locks) { return linkNetworkCheckPorts(&linuxLinkPorts, locks); }

}  // namespace netvell
