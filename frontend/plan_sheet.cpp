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
  if (column == PlanColumn::FoundAt) return outcome.foundAt.value_or("");
  if (column == PlanColumn::Status) {
    return outcome.status == RowStatus::Pending ? std::string() : commission::rowStatusWord(outcome.status);
  }
  return commission::writtenCell(rows_[row], column);
}

std::vector<std::string> PlanSheet::problems(std::size_t row, PlanColumn column) const {
  std::vector<std::string> texts;
  if (!commission::isWrittenColumn(column)) return texts;
  const int line = static_cast<int>(row) + 1;
  for (const std::optional<PlanColumn> key : {std::optional<PlanColumn>(column), std::optional<PlanColumn>()}) {
    if (const auto found = problems_.find({line, key}); found != problems_.end()) {
      texts.insert(texts.end(), found->second.begin(), found->second.end());
    }
  }
  return texts;
}

bool PlanSheet::editable(PlanColumn column) const { return !locked_ && commission::isWrittenColumn(column); }

PlanSheet::Edit PlanSheet::edit(std::size_t row, PlanColumn column, const std::string& text) {
  if (row >= rows_.size() || !editable(column)) return Edit::Refused;
  std::string& target = commission::writtenCell(rows_[row], column);
  if (target == text) return Edit::Unchanged;
  target = text;
  pendAgain(row);
  recheck();
  return Edit::Changed;
}

void PlanSheet::setRows(std::vector<commission::PlanCells> rows) {
  rows_ = std::move(rows);
  outcomes_.assign(rows_.size(), RowOutcome{});
  recheck();
}

void PlanSheet::addAnswers(const std::vector<DiscoveredDevice>& devices,
                           const std::function<void(std::size_t, std::size_t)>& adding) {
  std::map<MacId, std::size_t> rowOf;
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    if (const std::optional<MacId> mac = parseMacIdValue(rows_[row].mac)) rowOf.emplace(*mac, row);
  }
  const auto outcomeOf = [](const DiscoveredDevice& device) {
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
  for (std::size_t row = 0; row < rows_.size() && row < ips.size(); ++row) {
    commission::PlanCells& cells = rows_[row];
    cells.ip = ips[row];
    cells.mask = mask;
    cells.gateway = gateway;
    if (cells.model.empty()) cells.model = model;
    pendAgain(row);
  }
  recheck();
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
    problems_[{problem.line, problem.column}].push_back(problem.text);
  }
}

SheetPlan sheetPlan(std::string_view text, const std::string& fileName) {
  const commission::ParsedPlan parsed = commission::parsePlan(text);
  SheetPlan sheet;
  for (const commission::PlanRow& row : parsed.rows) sheet.rows.push_back(commission::shownCells(row));
  // Problems of the cells' values show in their cells, where the table finds them again.
  std::vector<commission::WrittenRow> written;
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
