#pragma once

#include <string>

#include "link/datagrams.h"

namespace netvell {

// One device that answered the discovery query.
struct DeviceEntry {
  MacId mac{};
  std::string ipText;  // the reply's sender, dotted decimal
};

}  // namespace netvell
