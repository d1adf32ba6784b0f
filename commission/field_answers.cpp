#include "commission/field_answers.h"

#include <algorithm>

#include "commission/address_range.h"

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

std::string addressList(const std::vector<std::uint32_t>& addresses) {
  std::string text;
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    text += (i == 0 ? "" : i + 1 == addresses.size() ? " and " : ", ") + dottedAddress(addresses[i]);
  }
  return text;
}

}  // namespace netvell::commission
