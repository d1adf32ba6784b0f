/*
 * Tells whether an IPv4 address is assigned to this machine by scanning the system's unicast
 * address table; failures other than an empty table set the lookup's error.
 */
#include "link/net/own_address_lookup.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>

namespace netvell {

OwnAddressLookup lookUpOwnAddress(NetAddress address) {
  OwnAddressLookup lookup;
  MIB_UNICASTIPADDRESS_TABLE* table = nullptr;
  const DWORD error = GetUnicastIpAddressTable(AF_INET, &table);
  if (error == ERROR_NOT_FOUND) return lookup;  // no address at all
  if (error != NO_ERROR) {
    lookup.error = static_cast<int>(error);
    return lookup;
  }
  // Stops at the first matching IPv4 entry.
  for (ULONG index = 0; index < table->NumEntries && !lookup.own; ++index) {
    const SOCKADDR_INET& own = table->Table[index].Address;
    lookup.own = own.si_family == AF_INET && own.Ipv4.sin_addr.s_addr == address;
  }
  FreeMibTable(table);
  return lookup;
}

}  // namespace netvell
