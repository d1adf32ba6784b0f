#include "tools/cli/plan_table.h"

#include <algorithm>
#include <map>

namespace netvell::cli {

namespace {

using commission::PlanRow;
using commission::RowOutcome;
using commission::RowStatus;

constexpr std::size_t kLongestLabelShown = 24;

std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text + "  ";
}

}  // namespace

std::string planTableHeading(std::size_t labelWidth) {
  return padded("LINE", 5) + padded("LABEL", labelWidth) + padded("MAC-ID", 17) +
         padded("FOUND AT", 15) + padded("NEW IP", 15) + padded("STATUS", 20) + "DETAIL";
}

std::string planTableLine(const PlanRow& row, const RowOutcome& outcome, std::size_t labelWidth) {
  std::string line = padded(std::to_string(row.line), 5) + padded(row.cells.label, labelWidth) +
                     padded(row.cells.mac, 17) + padded(outcome.foundAt.value_or("-"), 15) +
                     padded(row.cells.ip, 15) + padded(commission::rowStatusWord(outcome.status), 20) +
                     outcome.detail;
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

PlanTable::PlanTable(std::ostream* out, std::ostream* progress, const std::vector<PlanRow>& rows,
                     std::vector<RowStatus> settled)
    : out_(out), progress_(progress), rows_(rows), settled_(std::move(settled)),
      outcomes_(rows.size()), printed_(rows.size(), false) {
  for (const PlanRow& row : rows) {
    labelWidth_ = std::max(labelWidth_, std::min(row.cells.label.size(), kLongestLabelShown));
  }
}

void PlanTable::heading() {
  if (out_ != nullptr) *out_ << planTableHeading(labelWidth_) << "\n" << std::flush;
}

void PlanTable::update(std::size_t row, const RowOutcome& outcome) {
  outcomes_[row] = outcome;
  if (!printed_[row] &&
      std::find(settled_.begin(), settled_.end(), outcome.status) != settled_.end()) {
    printRow(row);
  }
  drawProgress();
}

void PlanTable::finish() {
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    if (!printed_[row]) printRow(row);
  }
  clearProgress();
}

void PlanTable::printRow(std::size_t row) {
  printed_[row] = true;
  if (out_ == nullptr) return;
  clearProgress();
  *out_ << planTableLine(rows_[row], outcomes_[row], labelWidth_) << "\n" << std::flush;
}

void PlanTable::drawProgress() {
  if (progress_ == nullptr) return;
  std::map<RowStatus, std::size_t> counts;
  for (const RowOutcome& outcome : outcomes_) ++counts[outcome.status];
  std::string line;
  for (const auto& [status, count] : counts) {
    line += (line.empty() ? "" : ", ") + commission::rowStatusWord(status) + " " + std::to_string(count);
  }
  *progress_ << "\r\033[K" << line << std::flush;
  progressShown_ = true;
}

void PlanTable::clearProgress() {
  if (progress_ == nullptr || !progressShown_) return;
  *progress_ << "\r\033[K" << std::flush;
  progressShown_ = false;
}

}  // namespace netvell::cli
