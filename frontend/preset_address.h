#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace netvell::frontend {

// The warning the main form gives for a preset of Netvell.config that inet_addr read as no
// address (all ones) or as any (zero), naming its key; nothing for another address.
std::optional<std::string> presetWarning(const std::string& key, std::uint32_t address);

}  // namespace netvell::frontend
