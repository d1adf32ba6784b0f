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

// Whether `mac` can belong to a device: not all zeros, and not a group address (the low bit of
// the first octet set: multicast, the broadcast FF-FF-FF-FF-FF-FF among them). An answer is
// read for its MAC-ID alone; one that no device can have is nobody's answer.
bool isDeviceMacId(const MacId& mac);

// The table with every pair of MAC-ID and address once, in the order they first answered: a
// device that answers twice from one address is one answer.
std::vector<DeviceEntry> eachAnswerOnce(const std::vector<DeviceEntry>& table);

}  // namespace netvell
