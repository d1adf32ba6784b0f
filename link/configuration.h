#pragma once

#include <istream>
#include <map>
#include <string>

namespace netvell {

inline constexpr const char* kConfigurationFileName = "Netvell.config";

// Key/value pairs of the configuration text: blanks and tabs removed everywhere, each line
// split at its first semicolon (a line without one is key and value at once), the first line
// of a key winning. Reading stops at the end or at the first line that cannot be read.
std::map<std::string, std::string> parseConfiguration(std::istream& text);

}  // namespace netvell
