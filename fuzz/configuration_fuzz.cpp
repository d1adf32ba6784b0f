// The configuration reader over arbitrary bytes, against the file's rules written out plainly.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "fuzz/fuzz_check.h"
#include "link/configuration.h"

namespace {

using Settings = std::map<std::string, std::string>;

// Lines end at a line feed (a carriage return right before it is dropped, one at the very end
// of the text stays); blanks and tabs go;
// the first semicolon splits; a line without one is key and value; the first line of a key wins.
Settings byTheRules(const std::string& text) {
  Settings settings;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      end = text.size();
    }
    std::string line = text.substr(start, end - start);
    const bool endsWithLineFeed = end < text.size();
    start = end + 1;
    if (endsWithLineFeed && !line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    std::string squeezed;
    for (const char c : line) {
      if (c != ' ' && c != '\t') {
        squeezed += c;
      }
    }
    const std::size_t separator = squeezed.find(';');
    const std::string key = squeezed.substr(0, separator);
    const std::string value = separator == std::string::npos ? squeezed : squeezed.substr(separator + 1);
    settings.emplace(key, value);
  }
  return settings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const Settings settings = netvell::parseConfiguration(text);
  netvell::fuzz::check(settings == byTheRules(text), "the settings follow the file's rules");
  for (const auto& [key, value] : settings) {
    netvell::fuzz::check(key.find_first_of(" \t\n") == std::string::npos, "no blank, tab or line feed in a key");
    netvell::fuzz::check(value.find_first_of(" \t\n") == std::string::npos, "no blank, tab or line feed in a value");
    netvell::fuzz::check(key.find(';') == std::string::npos, "no semicolon in a key");
  }
  return 0;
}
