#include "link/configuration.h"

#include <algorithm>

namespace netvell {

namespace {

std::string withoutBlanksAndTabs(std::string_view text) {
  std::string line(text);
  std::erase_if(line, [](char c) { return c == ' ' || c == '\t'; });
  return line;
}

}  // namespace

std::map<std::string, std::string> parseConfiguration(std::string_view text) {
  std::map<std::string, std::string> settings;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const bool lineFeed = end != std::string_view::npos;
    std::string_view line = text.substr(0, end);
    text.remove_prefix(lineFeed ? end + 1 : text.size());
    // Only a carriage return before a line feed ends the line; a last line without a line
    // feed keeps its carriage return in the value.
    if (lineFeed && !line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    const std::string squeezed = withoutBlanksAndTabs(line);
    const auto separator = squeezed.find(';');
    if (separator == std::string::npos) {
      settings.try_emplace(squeezed, squeezed);
    } else {
      settings.try_emplace(squeezed.substr(0, separator), squeezed.substr(separator + 1));
    }
  }
  return settings;
}

std::string_view wholeLines(std::string_view text) {
  const std::size_t last = text.rfind('\n');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

}  // namespace netvell
