#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "commission/plan.h"
#include "commission/row_status.h"

namespace netvell::cli {

// The table of a plan check or run for people: a heading, then one line per row, printed
// when the row is settled, so that the table fills as the run goes on. On a terminal a
// progress line on stderr counts the rows by status; it is cleared before each table line.
// Used by the thread that runs the plan.
class PlanTable {
 public:
  // `settled` says which statuses are a row's last in this command. Without `out` only the
  // progress line is shown (the JSON report is printed at the end instead).
  PlanTable(std::ostream* out, std::ostream* progress, const std::vector<commission::PlanRow>& rows,
            std::vector<commission::RowStatus> settled);

  void heading();
  void clearProgress();
  // A row's status changed.
  void update(std::size_t row, const commission::RowOutcome& outcome);
  // Prints the rows that were never settled, in plan order, and clears the progress line.
  void finish();

  const std::vector<commission::RowOutcome>& outcomes() const { return outcomes_; }

 private:
  void printRow(std::size_t row);
  void drawProgress();

  std::ostream* out_;
  std::ostream* progress_;  // null: no progress line
  const std::vector<commission::PlanRow>& rows_;
  std::vector<commission::RowStatus> settled_;
  std::vector<commission::RowOutcome> outcomes_;
  std::vector<bool> printed_;
  std::size_t labelWidth_ = 5;
  bool progressShown_ = false;
};

// One line of the table for a row (no line feed), with the label column `labelWidth` wide.
std::string planTableLine(const commission::PlanRow& row, const commission::RowOutcome& outcome,
                          std::size_t labelWidth);
std::string planTableHeading(std::size_t labelWidth);

}  // namespace netvell::cli
