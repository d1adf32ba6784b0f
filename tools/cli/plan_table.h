#pragma once

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "commission/plan.h"
#include "commission/row_status.h"

namespace netvell::cli {

// The table of a plan check or run for people: a heading, then one line per row in plan
// order, each printed as soon as it and every row before it are settled, so that the table
// fills as the run goes on; at the end the run's summary (frontend::runSummaryText). On a terminal a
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
  // Prints the rows not printed yet, in plan order, and the summary of a command that took
  // `elapsed`; clears the progress line.
  void finish(std::chrono::milliseconds elapsed);

  const std::vector<commission::RowOutcome>& outcomes() const { return outcomes_; }

 private:
  bool isSettled(const commission::RowOutcome& outcome) const;
  void printRow(std::size_t row);
  void drawProgress();

  std::ostream* out_;
  std::ostream* progress_;  // null: no progress line
  const std::vector<commission::PlanRow>& rows_;
  std::vector<commission::RowStatus> settled_;
  std::vector<commission::RowOutcome> outcomes_;
  std::size_t printed_ = 0;  // the rows before this one are printed
  std::size_t labelWidth_ = 5;
  bool progressShown_ = false;
};

// One line of the table for a row (no line feed), with the label column `labelWidth` wide.
// The cells are shown with their control characters escaped.
std::string planTableLine(const commission::PlanRow& row, const commission::RowOutcome& outcome,
                          std::size_t labelWidth);
std::string planTableHeading(std::size_t labelWidth);

}  // namespace netvell::cli
