/*
 * Tests three steps. Table cells are copied as tab-separated text that a spreadsheet reads. A
 * pasted column is read back from such text. The pasted lines are then paired with the table's
 * rows. tsvText quotes any cell holding a tab, a quote or a line break, and doubles its inner
 * quotes; pastedColumn reverses this, so a round trip gives back the same cells.
 */
#include "frontend/cell_clipboard.h"

#include <gtest/gtest.h>

namespace netvell::frontend {
namespace {

TEST(CellClipboard, CellsAreCopiedAsASpreadsheetReadsThem) {
  EXPECT_EQ(tsvText({{"door", "10.1.2.5"}, {"", "x"}}), "door\t10.1.2.5\n\tx\n");
  // For example, say "hi" becomes "say ""hi""", and a cell with a tab or a line break is wrapped
  // in quotes whole.
  EXPECT_EQ(tsvText({{"a\tb", "say \"hi\"", "two\nlines"}}), "\"a\tb\"\t\"say \"\"hi\"\"\"\t\"two\nlines\"\n");
  // What is copied pastes back as it was.
  EXPECT_EQ(pastedColumn(tsvText({{"say \"hi\""}, {"two\nlines"}, {"a\tb"}})),
            (std::vector<std::string>{"say \"hi\"", "two\nlines", "a\tb"}));
}

TEST(CellClipboard, APastedColumnIsTheFirstCellOfEachLine) {
  struct Row {
    const char* name;
    const char* text;
    std::vector<std::string> column;
  };
  // CR LF and a lone CR both end a line. A final line end adds no empty cell, but an empty line in
  // between gives a blank one. Cells after a tab are dropped, and surrounding spaces are trimmed.
  const Row rows[] = {
      {"lines", "door\nhall\ngate", {"door", "hall", "gate"}},
      {"last line end", "door\nhall\n", {"door", "hall"}},
      {"CR LF and CR", "door\r\nhall\rgate\r\n", {"door", "hall", "gate"}},
      {"a blank cell in between", "door\n\ngate\n", {"door", "", "gate"}},
      {"more columns", "door\t10.1.2.5\nhall\t10.1.2.6\n", {"door", "hall"}},
      {"spaces trimmed", "  door  \n", {"door"}},
      {"nothing", "", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(pastedColumn(row.text), row.column);
  }
}

TEST(CellClipboard, LinesGoIntoTheChosenRowsOrDownFromOne) {
  using Targets = std::vector<std::pair<std::size_t, std::size_t>>;
  // Flattens each PasteTarget to a (position, line) pair so whole results compare in one
  // EXPECT_EQ.
  const auto targets = [](const std::vector<std::size_t>& chosen, std::size_t rows, std::size_t lines) {
    Targets pairs;
    for (const PasteTarget& target : pasteTargets(chosen, rows, lines)) pairs.emplace_back(target.position, target.line);
    return pairs;
  };
  // Chosen rows are taken in ascending order. Extra rows or extra lines are dropped, but a single
  // line goes into every chosen row.
  EXPECT_EQ(targets({5, 2, 3}, 10, 3), (Targets{{2, 0}, {3, 1}, {5, 2}})) << "the chosen rows in order";
  EXPECT_EQ(targets({2, 3, 5}, 10, 2), (Targets{{2, 0}, {3, 1}})) << "fewer lines than rows";
  EXPECT_EQ(targets({2, 3}, 10, 5), (Targets{{2, 0}, {3, 1}})) << "more lines than rows";
  EXPECT_EQ(targets({2, 3, 5}, 10, 1), (Targets{{2, 0}, {3, 0}, {5, 0}})) << "one line into each";
  EXPECT_EQ(targets({7}, 10, 5), (Targets{{7, 0}, {8, 1}, {9, 2}})) << "down from one, to the last row";
  EXPECT_TRUE(targets({}, 10, 2).empty());
  EXPECT_TRUE(targets({1, 2}, 10, 0).empty());
}

}  // namespace
}  // namespace netvell::frontend
