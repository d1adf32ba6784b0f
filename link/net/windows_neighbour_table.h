#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>

#include <optional>

#include "link/net/socket_layer.h"

namespace netvell {

// The system's neighbour table (GetIpNetTable2), where ARP's answers show; SendARP and
// ResolveIpNetEntry2 are not used (wine lacks them). Any thread.

// Whether the row holds a link address: all zeros means nobody answered, whatever its state.
bool hasLinkAddress(const MIB_IPNET_ROW2& row);

// The table's row for the address (network order) on the interface, unless 0, or none; false
// when the table could not be read, with the system's code in `error`.
bool readNeighbourRow(NetAddress destination, std::uint32_t interfaceIndex, std::optional<MIB_IPNET_ROW2>& row,
                      DWORD& error);

}  // namespace netvell
