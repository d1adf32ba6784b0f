#include "link/net/proc_net_counts.h"

#include <charconv>
#include <optional>

namespace netvell {

namespace {

// Calls visit(line) for each line of `text`, the line feed left out.
template <typename Visit>
void forEachLine(std::string_view text, Visit visit) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    visit(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
}

// The decimal number that starts `line` after optional blanks; none when there is none.
std::optional<std::uint32_t> leadingIndex(std::string_view line) {
  const std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos) {
    return std::nullopt;
  }
  std::uint32_t index = 0;
  const char* first = line.data() + start;
  const auto [end, error] = std::from_chars(first, line.data() + line.size(), index);
  if (error != std::errc() || end == first) {
    return std::nullopt;
  }
  return index;
}

}  // namespace

CountsByInterface countIgmpGroups(std::string_view text) {
  CountsByInterface counts;
  std::optional<std::uint32_t> device;
  forEachLine(text, [&](std::string_view line) {
    if (line.empty()) {
      return;
    }
    if (line.front() == '\t' || line.front() == ' ') {
      if (device) {
        ++counts[*device];
      }
      return;
    }
    // A device line; the column header line has no index and ends the current device.
    device = leadingIndex(line);
    if (device) {
      counts.try_emplace(*device, 0);
    }
  });
  return counts;
}

CountsByInterface countIndexedLines(std::string_view text) {
  CountsByInterface counts;
  forEachLine(text, [&](std::string_view line) {
    if (const auto index = leadingIndex(line)) {
      ++counts[*index];
    }
  });
  return counts;
}

}  // namespace netvell
