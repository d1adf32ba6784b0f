#pragma once

#include "link/net/system_error_text.h"

namespace netvell {

// The C library's text for an errno value; none for a value it does not know.
class ErrnoText final : public SystemErrorText {
 public:
  std::optional<std::string> describe(std::uint32_t code) override;
};

}  // namespace netvell
