#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "link/net/interface_tables.h"
#include "link/net/system_error_text.h"

namespace netvell::testing {

// Interface tables held in vectors, with the result codes a test sets.
class FakeInterfaceTables final : public InterfaceTables {
 public:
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
