#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace netvell {

// The system's message text for an error code, or none when the system has no text for it.
class SystemErrorText {
 public:
  virtual ~SystemErrorText() = default;
  virtual std::optional<std::string> describe(std::uint32_t code) = 0;
};

}  // namespace netvell
