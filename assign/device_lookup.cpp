/*
 * Words the warning for a MAC-ID that answered from several addresses.
 */
#include "assign/device_lookup.h"

#include "link/mac_text.h"
#include "link/net/address_text.h"

namespace netvell {

std::string otherAnswersText(const DeviceLookup& lookup) {
  // The earliest answer comes first, ahead of the further addresses.
  std::vector<std::string> addresses{lookup.address};
  addresses.insert(addresses.end(), lookup.otherAddresses.begin(), lookup.otherAddresses.end());
  return macIdText(lookup.mac) + " answered from " + addressListText(addresses) + "; the records go to " +
         lookup.address + ", which answered first";
}

}  // namespace netvell
