// The neighbour entry of an address on one interface, from the system's neighbour table. Only
// lookUpNeighbour is here: the Linux probe alone asks for the on-link one.
#include "link/net/neighbour_lookup.h"

#include <algorithm>

#include "link/net/windows_neighbour_table.h"

namespace netvell {

NeighbourLookup lookUpNeighbour(NetAddress destination, std::uint32_t interfaceIndex) {
  NeighbourLookup lookup;
  lookup.onLink = true;
  std::optional<MIB_IPNET_ROW2> row;
  DWORD error = 0;
  if (!readNeighbourRow(destination, interfaceIndex, row, error)) {
    lookup.error = static_cast<int>(error);
    return lookup;
  }
  if (!row) return lookup;
  NeighbourRecord entry;
  entry.family = static_cast<std::uint8_t>(AF_INET);
  entry.index = row->InterfaceIndex;
  // An all-zero address is nobody's: the entry stands as one still unresolved, as on Linux.
  if (hasLinkAddress(*row)) {
    const ULONG length = std::min<ULONG>(row->PhysicalAddressLength, sizeof row->PhysicalAddress);
    entry.linkAddress.assign(row->PhysicalAddress, row->PhysicalAddress + length);
  }
  lookup.entry = entry;
  return lookup;
}

}  // namespace netvell
