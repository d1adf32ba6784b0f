#include "commission/field_answers.h"

#include <algorithm>
#include <set>
#include <utility>

#include "commission/address_range.h"
#include "link/net/address_text.h"
#include "link/net/host_addresses.h"
#include "link/xport_manager.h"

namespace netvell::commission {

namespace {

// 65536 as "65,536".
std::string groupedDigits(std::size_t number) {
  std::string digits = std::to_string(number);
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

}  // namespace

std::map<MacId, std::vector<std::uint32_t>> answersByMac(const std::vector<FieldAnswer>& answers) {
  std::map<MacId, std::vector<std::uint32_t>> byMac;
  // The pairs seen: one MAC-ID from a flood of addresses costs n log n, not n squared.
  std::set<std::pair<MacId, std::uint32_t>> seen;
  for (const FieldAnswer& answer : answers) {
    if (seen.emplace(answer.mac, answer.address).second) byMac[answer.mac].push_back(answer.address);
  }
  return byMac;
}

std::string answersNotKeptText(std::size_t notKept) {
  const std::string limit = groupedDigits(XportManager::kDeviceTableLimit);
  return std::to_string(notKept) + (notKept == 1 ? " answer" : " answers") + " beyond " + limit +
         (notKept == 1 ? " was" : " were") + " not kept; a device that answered late may be missing.";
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
