#include "link/find_adapter.h"

#include <string>

#include "link/adapter_walk.h"
#include "link/net/address_text.h"

namespace netvell {

namespace {

// IPv4 entries in dotted form; other families as the platform writes them.
std::string addressText(const ListedAddress& address) {
  return address.isIpv4 ? inetNtoa(address.ipv4) : address.text;
}

// Only an IPv4 first unicast address is recorded: the sockets bind to it.
std::string firstIpv4Address(const AdapterAddresses& listed) {
  if (listed.unicast.empty() || !listed.unicast.front().isIpv4) {
    return {};
  }
  return inetNtoa(listed.unicast.front().ipv4);
}

std::string prefixAddress(const AdapterAddresses& listed, std::size_t index) {
  return index < listed.prefixes.size() ? addressText(listed.prefixes[index]) : std::string();
}

}  // namespace

std::optional<NetworkAdapter> findAdapter(const std::vector<AdapterAddresses>& listing,
                                          std::string_view friendlyName,
                                          std::string_view detailsHeader) {
  if (friendlyName.empty()) {
    return std::nullopt;
  }
  for (const AdapterAddresses& listed : listing) {
    if (listed.friendlyName != friendlyName) {
      continue;
    }
    // Only the found adapter's walk is written out.
    return NetworkAdapter(std::string(detailsHeader) + adapterWalkText(listed), listed.friendlyName,
                          listed.adapterName, listed.description, firstIpv4Address(listed),
                          prefixAddress(listed, 3), prefixAddress(listed, 4), listed.ifIndex);
  }
  return std::nullopt;
}

}  // namespace netvell
