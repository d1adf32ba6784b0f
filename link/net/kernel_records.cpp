// What both systems use of the kernel-shaped records: address texts and a route's hops. The
// readers of the kernel's messages stay in netlink_records.cpp, on Linux.
#include <algorithm>

#include "link/net/netlink_records.h"
#include "socket_api.h"

namespace netvell {

std::size_t RawAddress::size() const { return family == AF_INET ? 4 : 16; }

bool RawAddress::isZero() const {
  return std::all_of(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size()),
                     [](std::uint8_t byte) { return byte == 0; });
}

std::string RawAddress::text() const {
  char text[INET6_ADDRSTRLEN] = {};
  if (inet_ntop(family == AF_INET ? AF_INET : AF_INET6, bytes.data(), text, sizeof text) == nullptr) {
    return {};
  }
  return text;
}

std::vector<RouteHop> hopsOf(const RouteRecord& route, const std::vector<NexthopRecord>& nexthops) {
  if (!route.hops.empty() || route.nexthopId == 0) {
    return route.hops;
  }
  const auto find = [&](std::uint32_t id) {
    return std::find_if(nexthops.begin(), nexthops.end(), [&](const NexthopRecord& nexthop) { return nexthop.id == id; });
  };
  const auto object = find(route.nexthopId);
  if (object == nexthops.end()) {
    return {};
  }
  if (object->group.empty()) {
    return {object->hop};
  }
  std::vector<RouteHop> hops;
  for (const std::uint32_t member : object->group) {
    if (const auto found = find(member); found != nexthops.end()) {
      hops.push_back(found->hop);
    }
  }
  return hops;
}

}  // namespace netvell
