#include "commission/field_answers.h"

#include <algorithm>

#include "commission/address_range.h"
#include "link/net/address_text.h"
#include "link/net/host_addresses.h"

namespace netvell::commission {

std::map<MacId, std::vector<std::uint32_t>> answersByMac(const std::vector<FieldAnswer>& answers) {
  std::map<MacId, std::vector<std::uint32_t>> byMac;
  for (const FieldAnswer& answer : answers) {
    std::vector<std::uint32_t>& addresses = byMac[answer.mac];
    if (std::find(addresses.begin(), addresses.end(), answer.address) == addresses.end()) {
      addresses.push_back(answer.address);
    }
  }
  return byMac;
}

std::optional<std::string> unwritableReason(const std::vector<std::uint32_t>& addresses) {
  if (addresses.size() > 1) {
    return "two devices answer with this MAC-ID, from " + dottedAddressList(addresses);
  }
  if (!addresses.empty() && isRefusedUnicastDestination(toNetworkOrder(addresses.front()))) {
    return "it answers from " + dottedAddress(addresses.front()) +
           ", where no record can reach it: give it an address of this subnet first (Advanced Mode, or "
           "its own set-up)";
  }
  return std::nullopt;
}

}  // namespace netvell::commission
