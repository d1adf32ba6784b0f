#include "link/device_entry.h"

#include <algorithm>
#include <set>
#include <utility>

namespace netvell {

bool isDeviceMacId(const MacId& mac) {
  const bool allZeros = std::all_of(mac.begin(), mac.end(), [](std::uint8_t octet) { return octet == 0; });
  const bool group = (mac[0] & 0x01u) != 0;
  return !allZeros && !group;
}

std::vector<DeviceEntry> eachAnswerOnce(const std::vector<DeviceEntry>& table) {
  // A set of the pairs seen: a flood of distinct answers costs n log n, not n squared.
  std::set<std::pair<MacId, std::string>> seen;
  std::vector<DeviceEntry> answers;
  for (const DeviceEntry& entry : table) {
    if (seen.emplace(entry.mac, entry.ipText).second) answers.push_back(entry);
  }
  return answers;
}

}  // namespace netvell
