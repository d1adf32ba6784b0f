#include <optional>

#include "adapters/adapter_description.h"
#include "adapters/listing_failure.h"
#include "link/net/address_text.h"
#include "link/xport_manager.h"

namespace netvell {

namespace {

ListingFamily familyOf(int ipVersion) {
  switch (ipVersion) {
    case 4:
      return ListingFamily::Inet;
    case 6:
      return ListingFamily::Inet6;
    default:
      return ListingFamily::Unspecified;
  }
}

const char* headerOf(ListingFamily family) {
  switch (family) {
    case ListingFamily::Inet:
      return "Calling GetAdaptersAddresses function with family = AF_INET\n";
    case ListingFamily::Inet6:
      return "Calling GetAdaptersAddresses function with family = AF_INET6\n";
    case ListingFamily::Unspecified:
      break;
  }
  return "Calling GetAdaptersAddresses function with family = AF_UNSPEC\n\n";
}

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

int XportManager::resolveAdapter(int ipVersion) {
  const ListingFamily family = familyOf(ipVersion);
  std::string wanted;
  {
    std::lock_guard lock(mutex_);
    adapter.clear();
    traceLog = headerOf(family);
    wanted = nicFriendlyName;
  }

  // The listing may take a while; the manager stays usable meanwhile.
  std::vector<AdapterAddresses> listing;
  const std::uint32_t code = ports_.tables.listAddresses(family, listing);
  if (code != 0) {
    const std::optional<std::string> detail = listingFailureDetail(code, ports_.errorText);
    std::lock_guard lock(mutex_);
    errorLog += listingFailureHeadline(code) + detail.value_or(std::string());
    return 0;
  }

  // The friendly name alone decides: no adapter is passed over for its type or status. Only
  // the recorded adapter's description is kept, so only that one is written out. Its interface
  // index comes with it: the sockets are tied to this very adapter, not to whichever interface
  // also carries its address.
  for (const AdapterAddresses& listed : listing) {
    if (wanted.empty() || listed.friendlyName != wanted) {
      continue;
    }
    std::lock_guard lock(mutex_);
    const NetworkAdapter found(traceLog + describeAdapter(listed), listed.friendlyName,
                               listed.adapterName, listed.description, firstIpv4Address(listed),
                               prefixAddress(listed, 3), prefixAddress(listed, 4), listed.ifIndex);
    adapter.assign(found);
    return 1;
  }
  return 0;
}

}  // namespace netvell
