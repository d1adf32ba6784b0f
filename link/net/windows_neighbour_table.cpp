/*
 * Finds the IPv4 neighbour row for an address, optionally on one interface only, by scanning a
 * copy of the system table, and tells whether a row holds a non-zero link address.
 */
#include "link/net/windows_neighbour_table.h"

#include <algorithm>

namespace netvell {

bool hasLinkAddress(const MIB_IPNET_ROW2& row) {
  // Capped so a larger reported length reads no further than the array.
  const ULONG length = std::min<ULONG>(row.PhysicalAddressLength, sizeof row.PhysicalAddress);
  return std::any_of(row.PhysicalAddress, row.PhysicalAddress + length, [](UCHAR octet) { return octet != 0; });
}

bool readNeighbourRow(NetAddress destination, std::uint32_t interfaceIndex, std::optional<MIB_IPNET_ROW2>& row,
                      DWORD& error) {
  MIB_IPNET_TABLE2* table = nullptr;
  error = GetIpNetTable2(AF_INET, &table);
  // ERROR_NOT_FOUND means no rows, which is success with `row` left untouched.
  if (error == ERROR_NOT_FOUND) {
    return true;  // an empty table
  }
  if (error != NO_ERROR) {
    return false;
  }
  for (ULONG index = 0; index < table->NumEntries; ++index) {
    const MIB_IPNET_ROW2& entry = table->Table[index];
    if (entry.Address.si_family == AF_INET && entry.Address.Ipv4.sin_addr.s_addr == destination &&
        (interfaceIndex == 0 || entry.InterfaceIndex == interfaceIndex)) {
      row = entry;
      break;
    }
  }
  FreeMibTable(table);
  return true;
}

}  // namespace netvell
