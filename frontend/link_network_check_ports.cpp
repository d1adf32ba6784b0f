#include "frontend/link_network_check_ports.h"

#include <chrono>

#include "link/notification_queue.h"
#include "netcheck/network_facts.h"

namespace netvell {

namespace {

// As long as netvell-cli discover waits by default.
constexpr std::chrono::milliseconds kProbeWait{2000};

}  // namespace

NetworkCheckPorts linkNetworkCheckPorts(std::function<LinkPorts()> linkPorts, AdapterLocks& locks) {
  return NetworkCheckPorts{
      [] { return netcheck::gatherNetworkFacts(); },
      [linkPorts = std::move(linkPorts), &locks](const std::string& adapter, std::stop_token stop) {
        // Apart from the main window's instance(): the probe's sockets, table and queue are
        // its thread's alone.
        const LinkPorts link = linkPorts();
        XportManager manager(link);
        NotificationQueue queue;
        return netcheck::probeSegment({manager, queue, link.clock, link.tables, locks}, adapter, kProbeWait,
                                        std::move(stop));
      }};
}

}  // namespace netvell
