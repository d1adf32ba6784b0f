#include "link/device_entry.h"

#include <algorithm>

namespace netvell {

bool isDeviceMacId(const MacId& mac) {
  const bool allZeros = std::all_of(mac.begin(), mac.end(), [](std::uint8_t octet) { return octet == 0; });
  const bool group = (mac[0] & 0x01u) != 0;
  return !allZeros && !group;
}

std::vector<DeviceEntry> eachAnswerOnce(const std::vector<DeviceEntry>& table) {
  std::vector<DeviceEntry> answers;
  for (const DeviceEntry& entry : table) {
    const bool known = std::any_of(answers.begin(), answers.end(), [&](const DeviceEntry& seen) {
      return seen.mac == entry.mac && seen.ipText == entry.ipText;
    });
    if (!known) answers.push_back(entry);
  }
  return answers;
}

}  // namespace netvell
