/*
 * Moves cells between the table and tab-separated clipboard text. tsvText writes rows with
 * spreadsheet quoting; pastedColumn reads back only the first cell of each line; pasteTargets maps
 * the pasted lines onto the chosen positions of the view.
 */
#include "frontend/cell_clipboard.h"

#include <algorithm>
#include <set>

namespace netvell::frontend {

namespace {

std::string quotedCell(const std::string& cell) {
  // Only a cell holding a tab, a line break or a quote needs quotes; any other cell is written
  // unchanged.
  if (cell.find_first_of("\t\r\n\"") == std::string::npos) return cell;
  std::string quoted = "\"";
  for (const char c : cell) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string_view trimmedCell(std::string_view cell) {
  const std::size_t first = cell.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  // A cell of blanks alone becomes empty; otherwise the span from the first to the last non-blank
  // character is kept.
  return cell.substr(first, cell.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::string tsvText(const std::vector<std::vector<std::string>>& rows) {
  std::string text;
  for (const std::vector<std::string>& row : rows) {
    for (std::size_t cell = 0; cell < row.size(); ++cell) {
      if (cell > 0) text += '\t';
      text += quotedCell(row[cell]);
    }
    text += '\n';
  }
  return text;
}

std::vector<std::string> pastedColumn(std::string_view text) {
  std::vector<std::string> column;
  std::string cell;
  bool firstCell = true;   // still in the line's first cell
  bool quoted = false;     // inside quotes
  bool cellBegins = true;  // nothing of the cell read yet
  bool lineHasText = false;
  // endLine keeps the line's first cell, trimmed, and resets the per-line state. Characters of
  // later cells were never collected.
  const auto endLine = [&] {
    column.push_back(std::string(trimmedCell(cell)));
    cell.clear();
    firstCell = true;
    cellBegins = true;
    lineHasText = false;
  };
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (quoted) {
      // Inside quotes, a doubled quote stands for one literal quote, and line breaks belong to the
      // cell. Characters outside the first cell are only skipped.
      if (c == '"' && at + 1 < text.size() && text[at + 1] == '"') {
        if (firstCell) cell += '"';
        ++at;
      } else if (c == '"') {
        quoted = false;
      } else if (firstCell) {
        cell += c;
      }
      continue;
    }
    if (c == '\r' || c == '\n') {
      if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
      endLine();
      continue;
    }
    lineHasText = true;
    if (c == '\t') {
      firstCell = false;
    } else if (c == '"' && cellBegins) {
      quoted = true;
    } else if (firstCell) {
      cell += c;
    }
    // A quote opens quoting only at a cell's start, leading spaces allowed. For example, `
    // "a<tab>b"` reads as a<tab>b.
    cellBegins = c == '\t' || (cellBegins && (c == ' '));
  }
  // A last line without a line end still counts. A trailing line end leaves nothing pending, so
  // "a\n" gives just ["a"].
  if (lineHasText || quoted || !cell.empty()) endLine();
  return column;
}

std::vector<PasteTarget> pasteTargets(const std::vector<std::size_t>& chosen, std::size_t rowCount,
                                      std::size_t lineCount) {
  std::vector<PasteTarget> targets;
  const std::set<std::size_t> positions(chosen.begin(), chosen.end());
  if (positions.empty() || lineCount == 0) return targets;
  if (positions.size() == 1) {
    const std::size_t first = *positions.begin();
    for (std::size_t line = 0; line < lineCount && first + line < rowCount; ++line) targets.push_back({first + line, line});
    return targets;
  }
  std::size_t line = 0;
  // The set sorts the chosen positions and drops duplicates. A single line repeats into each row;
  // several lines go one per row in order, and leftover lines are unplaced. A position past
  // rowCount ends the walk.
  for (const std::size_t position : positions) {
    if (position >= rowCount) break;
    if (lineCount == 1) {
      targets.push_back({position, 0});
    } else if (line < lineCount) {
      targets.push_back({position, line++});
    }
  }
  return targets;
}

}  // namespace netvell::frontend
