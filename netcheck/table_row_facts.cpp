/*
 * Translates adapter, route and UDP rows into the snapshot records the check reads. linkOf maps
 * each adapter's operational status and type to a link state and flags, and rawIpv4 copies each
 * IPv4 address's bytes as stored, with no byte-order change. snapshotOfRows emits one link per
 * adapter, one address record per prefix, and one main-table route per row. offeredOfRows and
 * portSocketsOfRows then filter the snapshot and the socket rows, and processNameOfImage trims an
 * image path to its file name.
 */
#include "netcheck/table_row_facts.h"

#include <cstring>

#include "link/net/link_numbers.h"
#include "socket_api.h"

namespace netvell::netcheck {

namespace {

std::uint8_t operStateOf(std::uint32_t status) {
  switch (status) {
    case rownum::kOperUp:
      return linknum::kOperUp;
    case rownum::kOperDown:
      return linknum::kOperDown;
    case rownum::kOperTesting:
      return linknum::kOperTesting;
    case rownum::kOperDormant:
      return linknum::kOperDormant;
    case rownum::kOperNotPresent:
      return linknum::kOperNotPresent;
    case rownum::kOperLowerLayerDown:
      return linknum::kOperLowerLayerDown;
    default:
      // kOperUnknown and any status not listed above both map to kOperUnknown.
      return linknum::kOperUnknown;
  }
}

LinkRecord linkOf(const AdapterRow& adapter) {
  LinkRecord link;
  link.index = adapter.index;
  // With no friendly name, the system name serves as both name and alias.
  link.name = adapter.friendlyName.empty() ? adapter.name : adapter.friendlyName;
  link.alias = adapter.name;
  link.operState = operStateOf(adapter.operStatus);
  // Every link is marked up, because only enabled adapters are listed.
  link.flags = linknum::kUp;
  // A dormant adapter has its medium and waits, for authentication for instance.
  if (adapter.operStatus == rownum::kOperUp || adapter.operStatus == rownum::kOperDormant) {
    link.flags |= linknum::kLowerUp;
  }
  // Only an up adapter runs, so a dormant one has lower-up but is not running.
  if (adapter.operStatus == rownum::kOperUp) {
    link.flags |= linknum::kRunning;
  }
  switch (adapter.ifType) {
    case rownum::kTypeLoopback:
      link.type = linknum::kTypeLoopback;
      link.flags |= linknum::kLoopback;
      break;
    case rownum::kTypePpp:
      link.type = linknum::kTypePpp;
      link.kind = "ppp";
      link.flags |= linknum::kPointToPoint;
      break;
    case rownum::kTypeTunnel:
      link.type = linknum::kTypeTunnel;
      link.flags |= linknum::kPointToPoint;
      break;
    // Ethernet, wireless and every other unlisted type become a broadcast and multicast Ethernet
    // link.
    default:
      link.type = linknum::kTypeEther;
      link.flags |= linknum::kBroadcast | linknum::kMulticast;
      break;
  }
  return link;
}

RawAddress rawIpv4(NetAddress address) {
  RawAddress raw;
  raw.family = AF_INET;
  std::memcpy(raw.bytes.data(), &address, sizeof address);
  return raw;
}

}  // namespace

InterfaceSnapshot snapshotOfRows(const std::vector<AdapterRow>& adapters, const std::vector<RouteRow>& routes) {
  InterfaceSnapshot tables;
  for (const AdapterRow& adapter : adapters) {
    tables.links.push_back(linkOf(adapter));
    for (const Ipv4Prefix& prefix : adapter.addresses) {
      tables.addresses.push_back(AddressRecord{adapter.index, prefix.length, rawIpv4(prefix.address)});
    }
  }
  for (const RouteRow& row : routes) {
    RouteRecord route;
    route.table = linknum::kTableMain;
    route.priority = row.metric;
    route.destinationLength = row.destination.length;
    route.destination = rawIpv4(row.destination.address);
    // A next hop of 0 means on-link and becomes no gateway address.
    route.hops.push_back(
        RouteHop{row.index, row.nextHop == 0 ? std::nullopt : std::optional<RawAddress>(rawIpv4(row.nextHop))});
    tables.routes.push_back(std::move(route));
  }
  return tables;
}

std::vector<AdapterInfo> offeredOfRows(const InterfaceSnapshot& tables) {
  std::vector<AdapterInfo> offered;
  for (const LinkRecord& link : tables.links) {
    // Only loopback links are skipped, so a link that is down is still offered, with up set to
    // false.
    if ((link.flags & linknum::kLoopback) != 0) {
      continue;
    }
    AdapterInfo info;
    info.adapterName = link.name;
    info.up = (link.flags & linknum::kRunning) != 0;
    info.broadcast = (link.flags & linknum::kBroadcast) != 0;
    offered.push_back(std::move(info));
  }
  return offered;
}

std::vector<PortSocket> portSocketsOfRows(const std::vector<UdpRow>& rows, std::uint16_t port, std::uint32_t ourPid,
                                          const std::function<std::string(std::uint32_t)>& nameOf) {
  std::vector<PortSocket> sockets;
  for (const UdpRow& row : rows) {
    // Both ports are in host order, so the comparison needs no conversion.
    if (row.port != port) {
      continue;
    }
    // The rows name no user: the uid stays 0, as the check's own does, so holders go by process.
    sockets.push_back(
        PortSocket{rawIpv4(row.local), 0, 0, {SocketOwner{static_cast<int>(row.pid), nameOf(row.pid), row.pid == ourPid}}});
  }
  return sockets;
}

std::string processNameOfImage(std::string_view imagePath) {
  // Either slash counts as a separator. "C:\dir\listener.exe" gives "listener.exe", a path without
  // any separator is returned whole, and a trailing separator leaves an empty name.
  const std::size_t separator = imagePath.find_last_of("\\/");
  return std::string(separator == std::string_view::npos ? imagePath : imagePath.substr(separator + 1));
}

}  // namespace netvell::netcheck
