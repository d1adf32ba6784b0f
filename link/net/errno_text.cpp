#include "link/net/errno_text.h"

#include <cstring>

namespace netvell {

std::optional<std::string> ErrnoText::describe(std::uint32_t code) {
  const char* name = strerrorname_np(static_cast<int>(code));
  if (name == nullptr) {
    return std::nullopt;  // the C library has no such error
  }
  return std::string(strerrordesc_np(static_cast<int>(code)));
}

}  // namespace netvell
