#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "commission/plan.h"
#include "commission/row_status.h"
#include "frontend/plan_sheet.h"

namespace netvell::frontend {

// Which rows of the table an Assign takes.
enum class RunRows {
  All,       // every row (Assign all); the devices in place are offered to be rewritten
  Selected,  // the rows a person chose (Assign selected)
  Failed,    // the rows not confirmed nor in place (Retry failed): the rest of a stopped run too
};

// "Assign all", "Assign selected", "Retry failed": the run as its button names it.
std::string runRowsName(RunRows which);

// Those rows' indices in table order, each once; `selected` in any order.
std::vector<std::size_t> rowsToRun(RunRows which, const std::vector<commission::RowOutcome>& outcomes,
                                   const std::vector<std::size_t>& selected);

// The plan an Assign runs: its rows (lines are the table's row numbers) and, parallel to them,
// their rows in the table. Refused, with the sentence to say, when there is no row to run or
// one of them breaks a rule of the table as a whole (the table marks its cells).
struct RunPlan {
  std::optional<commission::ValidPlan> plan;
  std::vector<std::size_t> rows;
  std::string refusal;
};
RunPlan runPlan(const PlanSheet& sheet, RunRows which, const std::vector<std::size_t>& selected);

}  // namespace netvell::frontend
