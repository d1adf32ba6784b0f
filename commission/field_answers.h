#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "commission/device_field.h"

namespace netvell::commission {

// Every address each MAC-ID answered from, each once, in the order they first arrived. A
// MAC-ID with two addresses is two devices that share it (or one that moved meanwhile):
// records meant for one could reach the other.
std::map<MacId, std::vector<std::uint32_t>> answersByMac(const std::vector<FieldAnswer>& answers);

// "10.0.0.5 and 10.0.0.6", "10.0.0.5, 10.0.0.6 and 10.0.0.7".
std::string addressList(const std::vector<std::uint32_t>& addresses);

}  // namespace netvell::commission
