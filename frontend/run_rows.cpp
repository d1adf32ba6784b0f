/*
 * Picks the table rows an Assign takes and turns them into a checked plan or a refusal. rowsToRun
 * chooses the row indices according to RunRows. runPlan refuses when no row is left. Otherwise it
 * checks the chosen rows twice: against the problems the whole table's plan already has, then as a
 * plan made of those rows alone. The plan's lines are table row numbers, one more than the
 * indices.
 */
#include "frontend/run_rows.h"

#include <algorithm>
#include <set>

namespace netvell::frontend {

using commission::RowStatus;

std::string runRowsName(RunRows which) {
  switch (which) {
    case RunRows::All: return "Assign all";
    case RunRows::Selected: return "Assign selected";
    case RunRows::Failed: break;
  }
  return "Retry failed";
}

std::vector<std::size_t> rowsToRun(RunRows which, const std::vector<commission::RowOutcome>& outcomes,
                                   const std::vector<std::size_t>& selected) {
  std::vector<std::size_t> rows;
  switch (which) {
    case RunRows::All:
      for (std::size_t row = 0; row < outcomes.size(); ++row) rows.push_back(row);
      break;
    case RunRows::Selected:
      // The set drops duplicates and puts the indices in table order; an index past the end of the
      // table is dropped.
      for (const std::size_t row : std::set<std::size_t>(selected.begin(), selected.end())) {
        if (row < outcomes.size()) rows.push_back(row);
      }
      break;
    case RunRows::Failed:
      for (std::size_t row = 0; row < outcomes.size(); ++row) {
        const RowStatus status = outcomes[row].status;
        // These are the same rows the NotDone status filter shows.
        if (status != RowStatus::Confirmed && status != RowStatus::InPlace) rows.push_back(row);
      }
      break;
  }
  return rows;
}

RunPlan runPlan(const PlanSheet& sheet, RunRows which, const std::vector<std::size_t>& selected) {
  RunPlan run;
  run.rows = rowsToRun(which, sheet.outcomes(), selected);
  if (run.rows.empty()) {
    // The first case that holds picks the sentence: an empty table, then an empty selection, and
    // otherwise no row left to retry.
    run.refusal = sheet.size() == 0          ? "There are no rows to assign."
                  : which == RunRows::Selected ? "Select the rows to assign first."
                                               : "Every row is confirmed or at its address already; there is nothing to retry.";
    return run;
  }
  // The rows are checked against the whole table: an address another row also asks for counts.
  const std::set<int> lines = [&run] {
    std::set<int> numbers;
    for (const std::size_t row : run.rows) numbers.insert(static_cast<int>(row) + 1);
    return numbers;
  }();
  const std::vector<commission::PlanProblem>& problems = sheet.plan().problems;
  const bool broken = std::any_of(problems.begin(), problems.end(),
                                  [&lines](const commission::PlanProblem& problem) { return lines.count(problem.line) > 0; });
  std::vector<commission::WrittenRow> written;
  for (const std::size_t row : run.rows) written.push_back({static_cast<int>(row) + 1, sheet.cells()[row]});
  // A row named in a table-wide problem skips the row check, so plan stays empty and the refusal
  // below is set; a failed row check sets the same refusal.
  if (!broken) run.plan = commission::validPlan(commission::checkPlanRows(written));
  if (!run.plan) run.refusal = "The plan has invalid rows (their cells are marked); nothing was sent.";
  return run;
}

}  // namespace netvell::frontend
