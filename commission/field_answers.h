#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "commission/device_field.h"

namespace netvell::commission {

// Every address each MAC-ID answered from, each once, in the order they first arrived. A
// MAC-ID with two addresses is two devices that share it (or one that moved meanwhile):
// records meant for one could reach the other.
std::map<MacId, std::vector<std::uint32_t>> answersByMac(const std::vector<FieldAnswer>& answers);

// Why no record may go to the device that answered from `addresses` (as answersByMac gives
// them): two devices share its MAC-ID, so records could reach the wrong one; or it answers
// from where no record can reach it (0.0.0.0, say). Nothing when it can be written. Names ten
// addresses at most, then how many more.
std::optional<std::string> unwritableReason(const std::vector<std::uint32_t>& addresses);

}  // namespace netvell::commission
