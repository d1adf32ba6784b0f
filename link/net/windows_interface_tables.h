#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>

#include "link/net/interface_tables.h"

namespace netvell {

// The interface tables from the system's own listings, read afresh on every call:
// GetAdaptersAddresses (with the prefixes) and GetAdaptersInfo, which leaves loopback out.
// Calls only read; any thread may make them.
class WindowsInterfaceTables final : public InterfaceTables {
 public:
  std::uint32_t listAddresses(ListingFamily family, std::vector<AdapterAddresses>& adapters) override;
  std::uint32_t listInfo(std::vector<AdapterInfo>& adapters) override;
};

// One adapter of GetAdaptersAddresses in the listing's terms: names and texts in UTF-8, the
// description never empty (the friendly name stands in), addresses with the system's texts.
AdapterAddresses adapterAddressesOf(const IP_ADAPTER_ADDRESSES& adapter);

// One adapter of GetAdaptersInfo; `addresses` is the same adapter in GetAdaptersAddresses, or
// null. An adapter carries the query when it is up, and it is no tunnel or point-to-point link.
// Windows has no bridge, bond or team ports in this sense.
AdapterInfo adapterInfoOf(const IP_ADAPTER_INFO& adapter, const IP_ADAPTER_ADDRESSES* addresses);

}  // namespace netvell
