// A column pasted into the plan table from a spreadsheet: which rows of the sheet take which
// line when the table is shown sorted, and what is said.
#include "frontend/column_paste.h"

#include <gtest/gtest.h>

namespace netvell::frontend {
namespace {

using commission::PlanColumn;

PlanSheet threeRows() {
  PlanSheet sheet;
  sheet.setRows({{"a", "", "00-20-4A-00-00-01", "", "", ""},
                 {"b", "", "00-20-4A-00-00-02", "", "", ""},
                 {"c", "", "00-20-4A-00-00-03", "", "", ""}});
  return sheet;
}

TEST(ColumnPaste, LinesGoToTheRowsAsShownAndWhatIsLeftOverIsSaid) {
  const PlanSheet sheet = threeRows();
  const std::vector<std::size_t> shown = {2, 0, 1};  // sorted: the sheet's third row shows first
  struct Row {
    const char* name;
    std::string clipboard;
    std::vector<std::size_t> chosen;
    std::vector<std::pair<std::size_t, std::string>> written;  // sheet row, text
    StatusText said;
  };
  for (const Row& row : {
           Row{"from the one chosen down", "x\r\ny\r\n", {1}, {{0, "x"}, {1, "y"}}, {"Label pasted into 2 rows."}},
           Row{"one line into every chosen", "same\n", {0, 2}, {{2, "same"}, {1, "same"}}, {"Label pasted into 2 rows."}},
           Row{"more lines than rows", "1\n2\n3\n", {1}, {{0, "1"}, {1, "2"}},
               {"Label pasted into 2 rows. 1 lines had no row to go to.", true}},
       }) {
    SCOPED_TRACE(row.name);
    const ColumnPaste paste = columnPaste(sheet, PlanColumn::Label, row.clipboard, shown, row.chosen);
    std::vector<std::pair<std::size_t, std::string>> written;
    for (const PlanSheet::CellEdit& edit : paste.edits) {
      EXPECT_EQ(edit.column, PlanColumn::Label);
      written.emplace_back(edit.row, edit.text);
    }
    EXPECT_EQ(written, row.written);
    EXPECT_EQ(paste.said.text, row.said.text);
    EXPECT_EQ(paste.said.problem, row.said.problem);
  }
}

TEST(ColumnPaste, AColumnThatCannotBeEditedTakesNothing) {
  PlanSheet sheet = threeRows();
  for (const PlanColumn column : {PlanColumn::Status, PlanColumn::FoundAt}) {
    const ColumnPaste paste = columnPaste(sheet, column, "x\n", {0, 1, 2}, {0});
    EXPECT_TRUE(paste.edits.empty());
    EXPECT_EQ(paste.said.text, "Choose a cell of a column that can be edited to paste into.");
    EXPECT_TRUE(paste.said.problem);
  }
  sheet.setLocked(true);  // a run goes
  EXPECT_TRUE(columnPaste(sheet, PlanColumn::Label, "x\n", {0, 1, 2}, {0}).edits.empty());
}

}  // namespace
}  // namespace netvell::frontend
