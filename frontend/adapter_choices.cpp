/*
 * Builds the adapter choices from two system tables: the info table decides which adapters carry
 * the query, and the address listing supplies each one's friendly name, matched by adapter name.
 */
#include "frontend/adapter_choices.h"

#include <algorithm>

#include "adapters/choose_adapter.h"

namespace netvell {

std::vector<AdapterChoice> offeredAdapters(InterfaceTables& tables) {
  std::vector<AdapterAddresses> listing;
  std::vector<AdapterInfo> info;
  // If either table cannot be listed, there are no choices at all rather than a partial list.
  if (tables.listAddresses(ListingFamily::Inet, listing) != 0 || tables.listInfo(info) != 0) return {};
  std::vector<AdapterChoice> choices;
  for (const AdapterInfo& adapter : info) {
    if (!carriesQuery(adapter)) continue;
    const auto listed = std::find_if(listing.begin(), listing.end(), [&](const AdapterAddresses& entry) {
      return entry.adapterName == adapter.adapterName;
    });
    if (listed == listing.end() || listed->friendlyName.empty()) continue;
    choices.push_back({adapter.adapterName, listed->friendlyName, adapter.description,
                       adapter.ipAddress, adapter.ipMask, adapter.gateway});
  }
  return choices;
}

}  // namespace netvell
