#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "link/net/address_text.h"
#include "link/net/interface_tables.h"
#include "link/net/system_error_text.h"

namespace netvell::testing {

// One adapter with one IPv4 address, as a test lists it.
struct Ipv4Adapter {
  std::string systemName{};
  std::string friendlyName{};
  std::string address{};  // dotted
  std::string description = "Test adapter";
  std::uint32_t interfaceIndex = 0;
  // With a mask, the information listing shows the adapter too.
  std::string mask{};
  std::string gateway = "0.0.0.0";
};

// Interface tables held in vectors, with the result codes a test sets.
class FakeInterfaceTables final : public InterfaceTables {
 public:
  // Adds the adapter to the address listing (and, with its mask, to the information listing).
  void list(const Ipv4Adapter& adapter) {
    AdapterAddresses listed;
    listed.ifIndex = adapter.interfaceIndex;
    listed.adapterName = adapter.systemName;
    listed.friendlyName = adapter.friendlyName;
    listed.description = adapter.description;
    listed.unicast.push_back(ListedAddress{true, inetAddr(adapter.address), adapter.address});
    addresses.push_back(listed);
    if (!adapter.mask.empty()) {
      info.push_back({adapter.systemName, adapter.description, adapter.address, adapter.mask, adapter.gateway});
    }
  }

  std::vector<AdapterAddresses> addresses;
  std::uint32_t addressResult = 0;
  std::vector<AdapterInfo> info;
  std::uint32_t infoResult = 0;
  std::vector<ListingFamily> requestedFamilies;

  std::uint32_t listAddresses(ListingFamily family, std::vector<AdapterAddresses>& out) override {
    requestedFamilies.push_back(family);
    out = addressResult == 0 ? addresses : std::vector<AdapterAddresses>{};
    return addressResult;
  }
  std::uint32_t listInfo(std::vector<AdapterInfo>& out) override {
    out = infoResult == 0 ? info : std::vector<AdapterInfo>{};
    return infoResult;
  }
};

// Error texts from a map; codes not in it have no text.
class FakeErrorText final : public SystemErrorText {
 public:
  std::map<std::uint32_t, std::string> texts;
  std::optional<std::string> describe(std::uint32_t code) override {
    auto found = texts.find(code);
    if (found == texts.end()) return std::nullopt;
    return found->second;
  }
};

}  // namespace netvell::testing
