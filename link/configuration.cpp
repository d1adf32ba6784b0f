#include "link/configuration.h"

#include <algorithm>

namespace netvell {

namespace {

std::string withoutBlanksAndTabs(std::string line) {
  std::erase_if(line, [](char c) { return c == ' ' || c == '\t'; });
  return line;
}

}  // namespace

std::map<std::string, std::string> parseConfiguration(std::istream& text) {
  std::map<std::string, std::string> settings;
  std::string line;
  while (std::getline(text, line)) {
    // Only a carriage return before a line feed ends the line; a last line without a line
    // feed (getline then reaches the end) keeps its carriage return in the value.
    if (!text.eof() && !line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    line = withoutBlanksAndTabs(std::move(line));
    const auto separator = line.find(';');
    if (separator == std::string::npos) {
      settings.try_emplace(line, line);
    } else {
      settings.try_emplace(line.substr(0, separator), line.substr(separator + 1));
    }
  }
  return settings;
}

}  // namespace netvell
