/*
 * Dumps the IPv4 addresses of all interfaces over rtnetlink, keeps the messages that parse as
 * address records, and checks the wanted address against them.
 */
#include "link/net/own_address_lookup.h"

#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include "link/net/host_addresses.h"
#include "link/net/netlink_dump.h"

namespace netvell {

OwnAddressLookup lookUpOwnAddress(NetAddress address) {
  OwnAddressLookup lookup;
  std::vector<std::vector<std::uint8_t>> messages;
  lookup.error = dumpRtnetlink(RTM_GETADDR, AF_INET, messages);
  // On a failed dump `own` stays false, which only means unknown here.
  if (lookup.error != 0) {
    return lookup;
  }
  std::vector<AddressRecord> records;
  for (const auto& message : messages) {
    if (std::optional<AddressRecord> record = parseAddressMessage(message)) {
      records.push_back(*record);
    }
  }
  lookup.own = isOwnAddress(address, records);
  return lookup;
}

}  // namespace netvell
