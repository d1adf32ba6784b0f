#pragma once

#include <cstdint>

#include "link/net/interface_listing.h"
#include "link/net/interface_tables.h"

namespace netvell {

// The interface tables from rtnetlink, /proc/net, sysfs, the udev database and
// /etc/resolv.conf, read afresh on every call in the calling thread's network namespace.
// Calls only read; any thread may make them.
class LinuxInterfaceTables final : public InterfaceTables {
 public:
  std::uint32_t listAddresses(ListingFamily family, std::vector<AdapterAddresses>& adapters) override;
  std::uint32_t listInfo(std::vector<AdapterInfo>& adapters) override;
};

// The links, their addresses and routes of one family (AF_INET, AF_INET6, AF_UNSPEC) and the
// hardware behind the links, as the listings read them in the calling thread's network
// namespace: 0, or the errno of the failed read.
int readInterfaceSnapshot(std::uint8_t family, InterfaceSnapshot& snapshot);

}  // namespace netvell
