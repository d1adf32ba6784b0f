#include "app/network_check_ports.h"

#include <chrono>

#include "link/linux_ports.h"
#include "link/notification_queue.h"
#include "link/xport_manager.h"
#include "netcheck/linux_network_facts.h"

namespace netvell {

namespace {

// As long as netvell-cli discover waits by default.
constexpr std::chrono::milliseconds kProbeWait{2000};

}  // namespace

NetworkCheckPorts linuxNetworkCheckPorts(AdapterLocks& locks) {
  return NetworkCheckPorts{
      [] { return netcheck::gatherNetworkFacts(); },
      [&locks](const std::string& adapter, std::stop_token stop) {
        // Apart from the main window's instance(): the probe's sockets, table and queue are
        // its thread's alone.
        const LinkPorts link = linuxLinkPorts();
        XportManager manager(link);
        NotificationQueue queue;
        return netcheck::probeSegment({manager, queue, link.clock, link.tables, locks}, adapter, kProbeWait,
                                        std::move(stop));
      }};
}

}  // namespace netvell
