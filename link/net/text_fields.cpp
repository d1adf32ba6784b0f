/*
 * Splits a line into its non-empty runs between blanks, tabs and line feeds; a blank line gives
 * none.
 */
#include "link/net/text_fields.h"

#include <algorithm>

namespace netvell {

std::vector<std::string_view> textFields(std::string_view line) {
  constexpr std::string_view kBetween = " \t\n";
  std::vector<std::string_view> fields;
  std::size_t position = 0;
  while ((position = line.find_first_not_of(kBetween, position)) != std::string_view::npos) {
    // The npos found after the last field becomes the line's end.
    const std::size_t end = std::min(line.find_first_of(kBetween, position), line.size());
    fields.push_back(line.substr(position, end - position));
    position = end;
  }
  return fields;
}

}  // namespace netvell
