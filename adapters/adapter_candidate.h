#pragma once

#include <string>

namespace netvell {

// One entry of the main window's adapter list, as the adapter choice builds it.
struct AdapterCandidate {
  std::string adapterId;
  std::string friendlyName;
  std::string description;
  std::string ipAddress;
  std::string ipMask;
  std::string gateway;
};

}  // namespace netvell
