/*
 * Keeps the commissioning table's rows, their outcomes and an undo history, and re-checks the
 * whole plan after every change. Edits, pastes and fills go through record, which makes one step
 * of before/after cell changes. apply writes a step forwards or back, while undo and redo move
 * done_ along steps_. A change to any written cell but the label sets its row pending again.
 * Discovery answers are matched to rows by MAC-ID, and sheetPlan turns a file's text into rows
 * plus the problems no cell shows.
 */
#include "frontend/plan_sheet.h"

#include <algorithm>
#include <set>

#include "commission/address_range.h"
#include "commission/field_answers.h"
#include "link/mac_text.h"

namespace netvell::frontend {

using commission::PlanColumn;
using commission::RowOutcome;
using commission::RowStatus;

// byMac holds every address per MAC-ID, and listed keeps each device to one entry, placed where it
// first answered.
std::vector<DiscoveredDevice> discoveredDevices(const std::vector<commission::FieldAnswer>& answers) {
  const std::map<MacId, std::vector<std::uint32_t>> byMac = commission::answersByMac(answers);
  std::vector<DiscoveredDevice> devices;
  std::set<MacId> listed;
  for (const commission::FieldAnswer& answer : answers) {
    if (!listed.insert(answer.mac).second) continue;
    const std::vector<std::uint32_t>& addresses = byMac.at(answer.mac);
    devices.push_back({answer.mac, addresses, commission::unwritableReason(addresses)});
  }
  return devices;
}

PlanSheet::PlanSheet() { recheck(); }

std::string PlanSheet::text(std::size_t row, PlanColumn column) const {
  const RowOutcome& outcome = outcomes_[row];
  if (column == PlanColumn::FoundAt) {
    // A confirmed device answers at its new address now; the outcome keeps where it was found.
    if (outcome.status == RowStatus::Confirmed) return rows_[row].ip;
    return outcome.foundAt.value_or("");
  }
  if (column == PlanColumn::Status) {
    return outcome.status == RowStatus::Pending ? std::string() : commission::rowStatusWord(outcome.status);
  }
  return commission::writtenCell(rows_[row], column);
}

std::vector<std::string> PlanSheet::problems(std::size_t row, PlanColumn column) const {
  std::vector<std::string> texts;
  if (!commission::isWrittenColumn(column)) return texts;
  const int line = static_cast<int>(row) + 1;
  // First the cell's own column, then no column, where problems of the whole row sit, so a cell
  // shows both kinds.
  for (const std::optional<PlanColumn> key : {std::optional<PlanColumn>(column), std::optional<PlanColumn>()}) {
    if (const auto found = problems_.find({line, key}); found != problems_.end()) {
      texts.insert(texts.end(), found->second.begin(), found->second.end());
    }
  }
  return texts;
}

bool PlanSheet::editable(PlanColumn column) const { return !locked_ && commission::isWrittenColumn(column); }

PlanSheet::Edit PlanSheet::edit(std::size_t row, PlanColumn column, const std::string& text) {
  // A row past the end, or a column that is locked or not written, is refused. Typing the same
  // text again is Unchanged and records no step.
  if (row >= rows_.size() || !editable(column)) return Edit::Refused;
  return record({{row, column, text}}) == 0 ? Edit::Unchanged : Edit::Changed;
}

std::size_t PlanSheet::editCells(const std::vector<CellEdit>& edits) { return locked_ ? 0 : record(edits); }

std::size_t PlanSheet::record(const std::vector<CellEdit>& edits) {
  std::vector<CellChange> changes;
  for (const CellEdit& edit : edits) {
    if (edit.row >= rows_.size() || !commission::isWrittenColumn(edit.column)) continue;
    const std::string& before = commission::writtenCell(rows_[edit.row], edit.column);
    // Only cells whose text really changes enter the step, each keeping its old text for undo.
    if (before != edit.text) changes.push_back({edit.row, edit.column, before, edit.text});
  }
  if (changes.empty()) return 0;
  apply(changes, false);
  steps_.resize(done_);  // what was undone cannot be redone after a new step
  steps_.push_back(std::move(changes));
  // E.g. with 3 steps and done_ at 1 after two undos, a new edit cuts steps_ to 1 and appends, and
  // done_ becomes 2.
  done_ = steps_.size();
  return steps_.back().size();
}

bool PlanSheet::undo() {
  if (!canUndo()) return false;
  // done_ drops first, so the last applied step is written back with its before texts. Redo
  // reapplies steps_[done_], the first undone step.
  apply(steps_[--done_], true);
  return true;
}

bool PlanSheet::redo() {
  if (!canRedo()) return false;
  apply(steps_[done_++], false);
  return true;
}

void PlanSheet::apply(const std::vector<CellChange>& changes, bool back) {
  for (const CellChange& change : changes) {
    commission::writtenCell(rows_[change.row], change.column) = back ? change.before : change.after;
    // A label names the row for people; what the row asks of its device is unchanged.
    if (change.column != PlanColumn::Label) pendAgain(change.row);
  }
  // One recheck for the whole step, however many cells it changed.
  recheck();
}

bool PlanSheet::hasUnsavedChanges() const {
  // A different row count differs at once. Otherwise only the first kWrittenPlanColumns entries of
  // kPlanColumns are compared in each row.
  if (rows_.size() != saved_.size()) return true;
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    for (std::size_t column = 0; column < commission::kWrittenPlanColumns; ++column) {
      const PlanColumn written = commission::kPlanColumns[column];
      if (commission::writtenCell(rows_[row], written) != commission::writtenCell(saved_[row], written)) return true;
    }
  }
  return false;
}

void PlanSheet::setRows(std::vector<commission::PlanCells> rows) {
  rows_ = std::move(rows);
  saved_ = rows_;
  steps_.clear();
  done_ = 0;
  // Each row gets a default outcome, so outcomes_ stays as long as rows_.
  outcomes_.assign(rows_.size(), RowOutcome{});
  recheck();
}

void PlanSheet::addAnswers(const std::vector<DiscoveredDevice>& devices,
                           const std::function<void(std::size_t, std::size_t)>& adding) {
  std::map<MacId, std::size_t> rowOf;
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    // Rows whose MAC cell does not parse match no device, and where two rows hold one MAC-ID,
    // emplace keeps the first.
    if (const std::optional<MacId> mac = parseMacIdValue(rows_[row].mac)) rowOf.emplace(*mac, row);
  }
  const auto outcomeOf = [](const DiscoveredDevice& device) {
    // The first address a device answered from is where its row says it was found. Devices with no
    // address are skipped before this runs.
    const std::string foundAt = commission::dottedAddress(device.addresses.front());
    return device.unwritable ? RowOutcome{RowStatus::Conflict, foundAt, {}, *device.unwritable}
                             : RowOutcome{RowStatus::Pending, foundAt, {}, {}};
  };
  std::vector<const DiscoveredDevice*> added;
  for (const DiscoveredDevice& device : devices) {
    if (device.addresses.empty()) continue;
    if (const auto known = rowOf.find(device.mac); known != rowOf.end()) {
      outcomes_[known->second] = outcomeOf(device);
    } else if (rowOf.emplace(device.mac, rows_.size() + added.size()).second) {
      added.push_back(&device);
    }
  }
  if (!added.empty()) {
    // The callback hears of the first new row and the count before any row is pushed.
    if (adding) adding(rows_.size(), added.size());
    for (const DiscoveredDevice* device : added) {
      commission::PlanCells cells;
      cells.mac = macIdText(device->mac);
      rows_.push_back(std::move(cells));
      outcomes_.push_back(outcomeOf(*device));
    }
  }
  recheck();
}

bool PlanSheet::setOutcome(std::size_t row, const RowOutcome& outcome) {
  if (row >= outcomes_.size()) return false;
  outcomes_[row] = outcome;
  return true;
}

void PlanSheet::fillAddresses(const std::vector<std::string>& ips, const std::string& mask,
                              const std::string& gateway, const std::string& model) {
  std::vector<CellEdit> edits;
  // Stops when either rows or addresses run out; e.g. 5 rows and 3 addresses fill rows 0 to 2.
  for (std::size_t row = 0; row < rows_.size() && row < ips.size(); ++row) {
    edits.push_back({row, PlanColumn::Ip, ips[row]});
    edits.push_back({row, PlanColumn::Mask, mask});
    edits.push_back({row, PlanColumn::Gateway, gateway});
    // The model goes only into rows that have none. The fill is recorded as one step to undo.
    if (rows_[row].model.empty()) edits.push_back({row, PlanColumn::Model, model});
  }
  record(edits);
}

// What was found out about the row no longer speaks for what it now asks; where its device
// answered still holds.
void PlanSheet::pendAgain(std::size_t row) { outcomes_[row] = RowOutcome{RowStatus::Pending, outcomes_[row].foundAt, {}, {}}; }

void PlanSheet::recheck() {
  std::vector<commission::WrittenRow> written;
  written.reserve(rows_.size());
  for (std::size_t row = 0; row < rows_.size(); ++row) written.push_back({static_cast<int>(row) + 1, rows_[row]});
  checked_ = commission::checkPlanRows(written);
  problems_.clear();
  for (const commission::PlanProblem& problem : checked_.problems) {
    // Problems are grouped by line and column; one without a column is keyed by no column.
    problems_[{problem.line, problem.column}].push_back(problem.text);
  }
}

SheetPlan sheetPlan(std::string_view text, const std::string& fileName) {
  const commission::ParsedPlan parsed = commission::parsePlan(text);
  SheetPlan sheet;
  for (const commission::PlanRow& row : parsed.rows) sheet.rows.push_back(commission::shownCells(row));
  // Problems of the cells' values show in their cells, where the table finds them again.
  std::vector<commission::WrittenRow> written;
  // These rows keep the file's own line numbers, so a value problem lands on the same line the
  // parser gave it.
  for (const commission::PlanRow& row : parsed.rows) written.push_back({row.line, row.cells});
  const std::vector<commission::PlanProblem> ofCells = commission::checkPlanRows(written).problems;
  const auto inACell = [&ofCells](const commission::PlanProblem& problem) {
    return problem.column && problem.line > 1 &&
           std::any_of(ofCells.begin(), ofCells.end(), [&problem](const commission::PlanProblem& found) {
             return found.line == problem.line && found.column == problem.column && found.text == problem.text;
           });
  };
  for (const commission::PlanProblem& problem : parsed.problems) {
    if (!inACell(problem)) sheet.unplaced.push_back(commission::planProblemText(fileName, problem));
  }
  for (const commission::PlanProblem& note : parsed.notes) sheet.notes.push_back(commission::planProblemText(fileName, note));
  return sheet;
}

}  // namespace netvell::frontend
