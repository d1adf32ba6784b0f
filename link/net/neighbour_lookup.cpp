/*
 * Finds the kernel's neighbour entry for an IPv4 address with two rtnetlink lookups. The first
 * asks for the route to the address, which must leave through a single hop without a gateway. The
 * second asks for the entry on that hop's interface. The returned NeighbourLookup separates three
 * outcomes: an error when the kernel could not be asked or its answer could not be read, onLink
 * false when the address is routed away or not routed at all, and onLink true with or without an
 * entry.
 */
#include "link/net/neighbour_lookup.h"

#include <cerrno>

#include "link/net/netlink_dump.h"

namespace netvell {

NeighbourLookup lookUpOnLinkNeighbour(NetAddress destination) {
  NeighbourLookup lookup;
  std::vector<std::vector<std::uint8_t>> messages;
  const int routeError = lookUpRtnetlink(routeLookupRequest(destination, kLookupSequence), messages);
  if (routeError == ENETUNREACH || routeError == EHOSTUNREACH) {
    return lookup;  // no route: nothing goes onto any link
  }
  if (routeError != 0) {
    lookup.error = routeError;
    return lookup;
  }
  std::optional<RouteRecord> route;
  // Only the first message that parses as a route counts; later messages, and messages of other
  // types, are passed over.
  for (const auto& message : messages) {
    if (!route) {
      route = parseRouteMessage(message);
    }
  }
  if (!route) {
    lookup.error = EBADMSG;
    return lookup;
  }
  if (route->hops.size() != 1 || route->hops.front().gateway) {
    return lookup;  // the entry there would be the gateway's, which says nothing about the address
  }
  return lookUpNeighbour(destination, route->hops.front().index);
}

NeighbourLookup lookUpNeighbour(NetAddress destination, std::uint32_t interfaceIndex) {
  NeighbourLookup lookup;
  lookup.onLink = true;
  std::vector<std::vector<std::uint8_t>> messages;
  const int neighbourError =
      lookUpRtnetlink(neighbourLookupRequest(destination, interfaceIndex, kLookupSequence), messages);
  // The kernel holds no entry for the address, so onLink stays true with no entry.
  if (neighbourError == ENOENT) {
    return lookup;
  }
  if (neighbourError != 0) {
    lookup.error = neighbourError;
    return lookup;
  }
  for (const auto& message : messages) {
    if (!lookup.entry) {
      lookup.entry = parseNeighbourMessage(message);
    }
  }
  if (!lookup.entry) {
    lookup.error = EBADMSG;
  }
  return lookup;
}

}  // namespace netvell
