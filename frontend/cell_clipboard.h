#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace netvell::frontend {

// Cells between the plan table and a spreadsheet through the clipboard.

// Cells as a spreadsheet copies them: a line per row, ended by a line feed, cells apart by
// tabs; a cell holding a tab, a line break or a quote is quoted, its quotes doubled.
std::string tsvText(const std::vector<std::vector<std::string>>& rows);

// A column pasted from a spreadsheet (or any lines of text): the first cell of each line, quoted
// cells read as tsvText writes them, CR LF and CR read as line ends, the empty line after the
// last line end dropped, spaces around a cell trimmed.
std::vector<std::string> pastedColumn(std::string_view text);

// Where pasted lines go, as positions in the view's order: with several rows chosen, into those
// rows, one line each in order (a single line into every one of them); with one row chosen,
// into it and the rows below it, one line each, no further than the last of `rowCount`.
struct PasteTarget {
  std::size_t position = 0;
  std::size_t line = 0;
};
std::vector<PasteTarget> pasteTargets(const std::vector<std::size_t>& chosen, std::size_t rowCount,
                                      std::size_t lineCount);

}  // namespace netvell::frontend
