#pragma once

#include <string>
#include <vector>

#include "link/datagrams.h"

namespace netvell {

// One device that answered the discovery query.
struct DeviceEntry {
  MacId mac{};
  std::string ipText;  // the reply's sender, dotted decimal
};

// The table with every pair of MAC-ID and address once, in the order they first answered: a
// device that answers twice from one address is one answer.
std::vector<DeviceEntry> eachAnswerOnce(const std::vector<DeviceEntry>& table);

}  // namespace netvell
