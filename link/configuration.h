#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace netvell {

inline constexpr const char* kConfigurationFileName = "Netvell.config";

// Key/value pairs of the configuration text: blanks and tabs removed everywhere, each line
// split at its first semicolon (a line without one is key and value at once), the first line
// of a key winning.
std::map<std::string, std::string> parseConfiguration(std::string_view text);

// What a read that failed part-way leaves usable: the lines read whole, up to the last line feed.
std::string_view wholeLines(std::string_view text);

inline constexpr std::size_t kLargestConfigurationFile = 64 * 1024;

// The text of the configuration file at `path`, or nullopt when it cannot be opened or is no
// regular file of at most kLargestConfigurationFile bytes (a folder, a named pipe, a device).
// Never waits for a writer. Reading stops at the first line that cannot be read.
std::optional<std::string> readConfigurationFile(const char* path);

}  // namespace netvell
