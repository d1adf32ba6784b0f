#include "link/device_entry.h"

#include <set>
#include <utility>

namespace netvell {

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
