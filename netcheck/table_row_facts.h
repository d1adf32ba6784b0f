#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "netcheck/network_check.h"

// The network check's facts from a system that lists its adapters, routes and UDP sockets as
// rows (Windows' IP helper), translated into the kernel-shaped records the check reads. Pure:
// the rows come from windows_network_facts.cpp or from a test.
namespace netvell::netcheck {

// The IP helper's numbers that the translation reads (IF_TYPE_*, IF_OPER_STATUS).
namespace rownum {
inline constexpr std::uint32_t kTypeEthernet = 6;
inline constexpr std::uint32_t kTypePpp = 23;
inline constexpr std::uint32_t kTypeLoopback = 24;
inline constexpr std::uint32_t kTypeWireless = 71;
inline constexpr std::uint32_t kTypeTunnel = 131;

inline constexpr std::uint32_t kOperUp = 1;
inline constexpr std::uint32_t kOperDown = 2;
inline constexpr std::uint32_t kOperTesting = 3;
inline constexpr std::uint32_t kOperUnknown = 4;
inline constexpr std::uint32_t kOperDormant = 5;
inline constexpr std::uint32_t kOperNotPresent = 6;
inline constexpr std::uint32_t kOperLowerLayerDown = 7;
}  // namespace rownum

// One adapter of the address listing. Only enabled adapters are listed, so each is up.
struct AdapterRow {
  std::uint32_t index = 0;             // IfIndex
  std::string name;                    // AdapterName: the system's name
  std::string friendlyName;            // what the adapter choice shows
  std::uint32_t ifType = 0;            // IF_TYPE_*
  std::uint32_t operStatus = 0;        // IF_OPER_STATUS
  std::vector<Ipv4Prefix> addresses;   // unicast IPv4 with their on-link prefix lengths
};

// One IPv4 route of the forwarding table.
struct RouteRow {
  Ipv4Prefix destination;
  std::uint32_t index = 0;   // the interface it leaves through
  NetAddress nextHop = 0;    // 0 for on-link
  std::uint32_t metric = 0;
};

// One IPv4 UDP socket with the process that opened it.
struct UdpRow {
  NetAddress local = 0;
  std::uint16_t port = 0;  // host order
  std::uint32_t pid = 0;
};

// The adapters as links, their addresses, and the routes in the main table. A link is named
// by its friendly name, with the system's name as its alias, so that either finds it.
// PPP and tunnel adapters are point-to-point links that send no broadcasts, as the adapter
// choice sees them.
InterfaceSnapshot snapshotOfRows(const std::vector<AdapterRow>& adapters, const std::vector<RouteRow>& routes);

// The links of such a snapshot that the adapter choice lists: every link but loopback, up
// while it has link, broadcasting unless point-to-point. No adapter is a port of another.
std::vector<AdapterInfo> offeredOfRows(const InterfaceSnapshot& tables);

// The sockets bound to `port`, each with the process that holds it: `nameOf` gives a process's
// name, empty where the system refuses to say.
std::vector<PortSocket> portSocketsOfRows(const std::vector<UdpRow>& rows, std::uint16_t port, std::uint32_t ourPid,
                                          const std::function<std::string(std::uint32_t)>& nameOf);

// The program's file name of a full image path ("C:\...\listener.exe" -> "listener.exe").
std::string processNameOfImage(std::string_view imagePath);

}  // namespace netvell::netcheck
