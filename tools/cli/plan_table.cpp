/*
 * Builds the human-readable table for a plan check or run and streams it row by row while the
 * runner reports outcomes. PlanTable keeps the latest outcome of each row and a cursor of rows
 * already printed. Each update prints the leading run of settled rows, then redraws a one-line
 * progress count on a separate stream. finish flushes the rest and the summary.
 */
#include "tools/cli/plan_table.h"

#include <algorithm>

#include "frontend/row_kinds.h"
#include "frontend/run_texts.h"
#include "link/terminal_text.h"

namespace netvell::cli {

namespace {

using commission::PlanRow;
using commission::RowOutcome;
using commission::RowStatus;

// Caps only the column width. A longer label is still printed in full, which pushes the rest of
// its line to the right.
constexpr std::size_t kLongestLabelShown = 24;

// Pads to `width` and always adds a two-space gap. Longer text is kept whole, so "LINE" at width 5
// becomes "LINE" followed by three spaces.
std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text + "  ";
}

}  // namespace

std::string planTableHeading(std::size_t labelWidth) {
  return padded("LINE", 5) + padded("LABEL", labelWidth) + padded("MAC-ID", 17) +
         padded("FOUND AT", 15) + padded("NEW IP", 15) + padded("STATUS", 20) + "DETAIL";
}

// A row with no found address shows "-". Trailing spaces, such as those after an empty detail, are
// trimmed.
std::string planTableLine(const PlanRow& row, const RowOutcome& outcome, std::size_t labelWidth) {
  std::string line = padded(std::to_string(row.line), 5) + padded(terminalText(row.cells.label), labelWidth) +
                     padded(terminalText(row.cells.mac), 17) + padded(outcome.foundAt.value_or("-"), 15) +
                     padded(terminalText(row.cells.ip), 15) + padded(commission::rowStatusWord(outcome.status), 20) +
                     terminalText(outcome.detail);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

PlanTable::PlanTable(std::ostream* out, std::ostream* progress, const std::vector<PlanRow>& rows,
                     std::vector<RowStatus> settled)
    : out_(out), progress_(progress), rows_(rows), settled_(std::move(settled)), outcomes_(rows.size()) {
  for (const PlanRow& row : rows) {
    // The width is the longest escaped label capped at 24, but never below 5: labels of 3 and 30
    // characters give 24.
    labelWidth_ = std::max(labelWidth_, std::min(terminalText(row.cells.label).size(), kLongestLabelShown));
  }
}

void PlanTable::heading() {
  if (out_ != nullptr) *out_ << planTableHeading(labelWidth_) << "\n" << std::flush;
}

bool PlanTable::isSettled(const RowOutcome& outcome) const {
  return std::find(settled_.begin(), settled_.end(), outcome.status) != settled_.end();
}

// If row 2 settles while rows 0 and 1 are still open, nothing is printed until both of them
// settle.
void PlanTable::update(std::size_t row, const RowOutcome& outcome) {
  outcomes_[row] = outcome;
  // A row settled early waits for those before it: the table stays in plan order.
  while (printed_ < rows_.size() && isSettled(outcomes_[printed_])) printRow(printed_);
  drawProgress();
}

void PlanTable::finish(std::chrono::milliseconds elapsed) {
  while (printed_ < rows_.size()) printRow(printed_);
  clearProgress();
  if (out_ != nullptr) *out_ << "\n" << frontend::runSummaryText(outcomes_, elapsed) << "\n" << std::flush;
}

void PlanTable::printRow(std::size_t row) {
  // The cursor advances even without `out`, so in JSON mode the same bookkeeping holds.
  printed_ = row + 1;
  if (out_ == nullptr) return;
  clearProgress();
  *out_ << planTableLine(rows_[row], outcomes_[row], labelWidth_) << "\n" << std::flush;
}

void PlanTable::drawProgress() {
  if (progress_ == nullptr) return;
  const frontend::ProgressCounts counts = frontend::progressCounts(outcomes_);
  std::string line = counts.checking > 0 ? "checking " + std::to_string(counts.checking) + " addresses" : "";
  for (const auto& [status, count] : counts.counts) {
    line += (line.empty() ? "" : ", ") + commission::rowStatusWord(status) + " " + std::to_string(count);
  }
  *progress_ << "\r\033[K" << line << std::flush;
  progressShown_ = true;
}

void PlanTable::clearProgress() {
  // Writes nothing when no progress line is shown, so no stray escape sequences reach `err`.
  if (progress_ == nullptr || !progressShown_) return;
  *progress_ << "\r\033[K" << std::flush;
  progressShown_ = false;
}

}  // namespace netvell::cli
