#pragma once

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

namespace netvell {

// The fields of a line of the kernel's text tables (/proc/locks, /proc/PID/status, /proc/net):
// the runs of characters between blanks, tabs and line feeds. Pure.
std::vector<std::string_view> textFields(std::string_view line);

// The whole text as a number of base `base`; none when anything else is there. Pure.
template <typename Number>
std::optional<Number> wholeNumber(std::string_view text, int base = 10) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace netvell
