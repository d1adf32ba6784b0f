#pragma once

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

}  // namespace netvell
