#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "commission/plan.h"
#include "frontend/commission_texts.h"
#include "frontend/plan_sheet.h"

namespace netvell::frontend {

// A column pasted into the plan table: the cells it writes, one step to undo, and what the
// status line says of it.
struct ColumnPaste {
  std::vector<PlanSheet::CellEdit> edits;
  StatusText said;
};

// The clipboard's `text` pasted into `column`. `shown` is the sheet's row at each place of the
// table as shown (sorted, filtered); `chosen` are the places chosen (pasteTargets places the
// lines). A column that cannot be edited takes nothing and is said.
ColumnPaste columnPaste(const PlanSheet& sheet, commission::PlanColumn column, std::string_view text,
                        const std::vector<std::size_t>& shown, const std::vector<std::size_t>& chosen);

// Said when Ctrl+Z or Ctrl+Shift+Z finds nothing to take back or do again.
StatusText noEditToUndo();
StatusText noEditToRedo();

}  // namespace netvell::frontend
