/*
 * Resolves an adapter's friendly name to the interface index and IPv4 address the assign probe
 * should use, by listing IPv4 adapter addresses and matching them through findAdapter with no
 * address filter.
 */
#include "tools/cli/adapter_probe.h"

#include <vector>

#include "link/find_adapter.h"
#include "link/net/address_text.h"

namespace netvell::cli {

std::optional<ProbeAdapter> probeAdapterNamed(InterfaceTables& tables, const std::string& friendlyName) {
  std::vector<AdapterAddresses> listing;
  if (friendlyName.empty() || tables.listAddresses(ListingFamily::Inet, listing) != 0) return std::nullopt;
  const std::optional<NetworkAdapter> found = findAdapter(listing, friendlyName, "");
  if (!found) return std::nullopt;
  return ProbeAdapter{found->getInterfaceIndex(), inetAddr(found->getIpAddress())};
}

}  // namespace netvell::cli
