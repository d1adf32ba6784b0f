#pragma once

#include <optional>
#include <string>

namespace netvell {

// One adapter as the adapter choice offers it. The friendly name is known only for adapters
// that the address listing also holds.
struct OfferedAdapter {
  std::optional<std::string> friendlyName;
  std::string description;
  std::string ipAddress;
  std::string ipMask;
  std::string gateway;
};

// Asks whether to use the offered adapter; true for yes. Called on the thread that runs the
// choice, once per adapter, until one is taken.
class AdapterQuestion {
 public:
  virtual ~AdapterQuestion() = default;
  virtual bool offer(const OfferedAdapter& adapter) = 0;
};

}  // namespace netvell
