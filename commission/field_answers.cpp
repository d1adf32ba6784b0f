/*
 * Groups discovery answers by MAC-ID and gives the reason, if any, why the device behind one
 * MAC-ID cannot be sent a record.
 */
#include "commission/field_answers.h"

#include <algorithm>
#include <set>
#include <utility>

#include "commission/address_range.h"
#include "link/net/address_text.h"
#include "link/net/host_addresses.h"

namespace netvell::commission {

std::map<MacId, std::vector<std::uint32_t>> answersByMac(const std::vector<FieldAnswer>& answers) {
  std::map<MacId, std::vector<std::uint32_t>> byMac;
  // The pairs seen: one MAC-ID from a flood of addresses costs n log n, not n squared.
  std::set<std::pair<MacId, std::uint32_t>> seen;
  for (const FieldAnswer& answer : answers) {
    // An address repeated for one MAC-ID is kept once, in order of first arrival. For example,
    // answers A@1, A@1, A@2 give A → [1, 2].
    if (seen.emplace(answer.mac, answer.address).second) byMac[answer.mac].push_back(answer.address);
  }
  return byMac;
}

std::optional<std::string> unwritableReason(const std::vector<std::uint32_t>& addresses) {
  // Two or more distinct addresses for one MAC-ID are reported as two devices. No addresses gives
  // no reason.
  if (addresses.size() > 1) {
    return "two devices answer with this MAC-ID, from " + dottedAddressList(addresses);
  }
  // A lone address is checked in network byte order, the form isRefusedUnicastDestination takes.
  if (!addresses.empty() && isRefusedUnicastDestination(toNetworkOrder(addresses.front()))) {
    return "it answers from " + dottedAddress(addresses.front()) +
           ", where no record can reach it: give it an address of this subnet first (Advanced Mode, or "
           "its own set-up)";
  }
  return std::nullopt;
}

}  // namespace netvell::commission
