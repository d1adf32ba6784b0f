#include "link/device_entry.h"

#include <algorithm>

namespace netvell {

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
