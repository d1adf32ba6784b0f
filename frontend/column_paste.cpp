/*
 * Turns pasted clipboard text into cell edits for one plan column. pastedColumn splits the lines,
 * pasteTargets places them, and `shown` maps each view position back to the sheet's own row.
 */
#include "frontend/column_paste.h"

#include <string>

#include "frontend/cell_clipboard.h"

namespace netvell::frontend {

ColumnPaste columnPaste(const PlanSheet& sheet, commission::PlanColumn column, std::string_view text,
                        const std::vector<std::size_t>& shown, const std::vector<std::size_t>& chosen) {
  // A column that cannot be edited yields no edits and a status flagged as a problem.
  if (!sheet.editable(column)) return {{}, {"Choose a cell of a column that can be edited to paste into.", true}};
  const std::vector<std::string> lines = pastedColumn(text);
  ColumnPaste paste;
  for (const PasteTarget& target : pasteTargets(chosen, shown.size(), lines.size())) {
    paste.edits.push_back({shown[target.position], column, lines[target.line]});
  }
  paste.said.text = std::string(commission::planColumnHeading(column)) + " pasted into " +
                    std::to_string(paste.edits.size()) + " rows.";
  // One line goes into every chosen row; more lines than rows leave the rest unplaced.
  const std::size_t used = lines.size() == 1 ? 1 : paste.edits.size();
  // Example: 5 lines pasted into 3 chosen rows give 3 edits, and the status reports 2 lines
  // unplaced, flagged as a problem.
  if (used < lines.size()) {
    paste.said.text += " " + std::to_string(lines.size() - used) + " lines had no row to go to.";
    paste.said.problem = true;
  }
  return paste;
}

StatusText noEditToUndo() { return {"There is no edit to undo."}; }
StatusText noEditToRedo() { return {"There is no edit to redo."}; }

}  // namespace netvell::frontend
