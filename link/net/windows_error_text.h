#pragma once

#include "link/net/system_error_text.h"

namespace netvell {

// The system's message for a Win32 or Winsock error code (FormatMessageW), in UTF-8 without
// the line break the system ends it with; none for a code the system has no message for.
class WindowsErrorText final : public SystemErrorText {
 public:
  std::optional<std::string> describe(std::uint32_t code) override;
};

}  // namespace netvell
