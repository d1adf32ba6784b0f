/*
 * Picks the network adapter the manager works on. It resets the adapter and starts the trace log
 * under the lock, lists the system's adapters with the lock released, and then, locked again,
 * looks in the listing for the adapter with the stored friendly name. It returns 1 when one is
 * found and assigned and 0 otherwise; a listing failure is also appended to the error log.
 */
#include <optional>

#include "link/find_adapter.h"
#include "link/listing_failure.h"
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
  // Unspecified, and so any version other than 4 or 6, gets the AF_UNSPEC header, the only one
  // ending in a blank line.
  return "Calling GetAdaptersAddresses function with family = AF_UNSPEC\n\n";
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

  // The details open with the trace as it stands when the record is made.
  std::lock_guard lock(mutex_);
  const std::optional<NetworkAdapter> found = findAdapter(listing, wanted, traceLog);
  if (!found) {
    return 0;
  }
  adapter.assign(*found);
  return 1;
}

}  // namespace netvell
