#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "commission/plan_column.h"
#include "commission/row_status.h"
#include "frontend/plan_sheet.h"

namespace netvell::frontend {

// Sorting and filtering the plan table, as a view shows it; the rows themselves stay in their
// order.

// Whether row `a` comes before row `b` when sorted up by `column`: addresses and MAC-IDs by
// their value, statuses in the order of the statuses, other text without regard to case with
// numbers by their value ("door 2" before "door 10"); an empty cell after every other, a cell
// that reads as no value after those that do. Equal cells keep the rows' order.
bool sortsBefore(const PlanSheet& sheet, std::size_t a, std::size_t b, commission::PlanColumn column);

// "door 2" before "Door 10": without regard to ASCII case, runs of digits by their value.
bool naturalLess(std::string_view a, std::string_view b);

// The status column's filter: every row, the rows not confirmed nor in place (what Retry
// failed would take), or the rows of one status.
struct StatusFilter {
  enum class Kind { All, NotDone, One };
  Kind kind = Kind::All;
  commission::RowStatus status = commission::RowStatus::Pending;
};

// The filters offered, in order: all, not done, then each status (pending first).
std::vector<StatusFilter> statusFilters();
// "All statuses", "Not confirmed", "pending", "ready", ...
std::string statusFilterName(const StatusFilter& filter);
bool passesFilter(const StatusFilter& filter, const commission::RowOutcome& outcome);

}  // namespace netvell::frontend
