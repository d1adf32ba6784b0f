#pragma once

#include <optional>

#include "link/net/netlink_records.h"
#include "link/net/socket_layer.h"

namespace netvell {

struct NeighbourLookup {
  int error = 0;        // the system's code (errno on Linux) when it could not be asked; the rest is then unknown
  bool onLink = false;  // the kernel sends to the address directly, without a gateway
  std::optional<NeighbourRecord> entry;  // the neighbour entry, when on the link and there is one
};

// The kernel's neighbour entry for an IPv4 address (network order) on the link of one of our
// adapters, asked over rtnetlink (no privilege needed) in the calling thread's namespace.
// Addresses reached through a gateway, or not at all, are not on the link.
NeighbourLookup lookUpOnLinkNeighbour(NetAddress destination);

// The kernel's neighbour entry for an IPv4 address (network order) on the link of the
// interface `interfaceIndex`, whatever the routing table says about the address. On Windows
// the system's neighbour table's row (windows_neighbour_lookup.cpp).
NeighbourLookup lookUpNeighbour(NetAddress destination, std::uint32_t interfaceIndex);

}  // namespace netvell
