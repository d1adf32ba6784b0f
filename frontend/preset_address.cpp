/*
 * Gives the warning text, newline included, for the two inet_addr results read as failure: all
 * ones and zero.
 */
#include "frontend/preset_address.h"

namespace netvell::frontend {

std::optional<std::string> presetWarning(const std::string& key, std::uint32_t address) {
  if (address == 0xFFFFFFFFu) return key + " - inet_addr failed and returned INADDR_NONE\n";
  if (address == 0) return key + " - inet_addr failed and returned INADDR_ANY\n";
  return std::nullopt;
}

}  // namespace netvell::frontend
