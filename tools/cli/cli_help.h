#pragma once

#include <string>

namespace netvell::cli {

// The usage lines of the program (empty topic) or of one command.
std::string usageText(const std::string& topic);

// The whole help of the program or of one command, usage lines first.
std::string helpText(const std::string& topic);

}  // namespace netvell::cli
