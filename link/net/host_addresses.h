#pragma once

#include <vector>

#include "link/net/netlink_records.h"
#include "link/net/socket_layer.h"

namespace netvell {

// Classes of IPv4 addresses (network byte order), apart from any socket.

// Addresses no single host can hold: 0.0.0.0/8 ("this network", and a sender without an
// address), multicast (224/4), and 240/4 with the limited broadcast 255.255.255.255.
bool isNoSingleHostAddress(NetAddress address);

// Unicast destinations that cannot be one device on the link: the addresses above, and
// loopback (127/8), which is this host. Sends there are refused rather than handed to the
// system, which would deliver some of them to this host itself.
bool isRefusedUnicastDestination(NetAddress address);

// Whether `address` is one of this host's own: among `own`, the kernel's address records of
// every interface (records of other families are passed over).
bool isOwnAddress(NetAddress address, const std::vector<AddressRecord>& own);

}  // namespace netvell
