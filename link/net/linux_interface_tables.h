#pragma once

#include "link/net/interface_tables.h"

namespace netvell {

// Stub until the Linux implementation lands.
class LinuxInterfaceTables final : public InterfaceTables {
 public:
  std::uint32_t listAddresses(ListingFamily, std::vector<AdapterAddresses>&) override { return 1; }
  std::uint32_t listInfo(std::vector<AdapterInfo>&) override { return 1; }
  bool countInterfaces(std::uint32_t&) override { return false; }
};

}  // namespace netvell
