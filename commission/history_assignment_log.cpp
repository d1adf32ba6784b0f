#include "commission/history_assignment_log.h"

#include "commission/address_range.h"
#include "commission/history_fields.h"
#include "link/mac_text.h"

namespace netvell::commission {

std::string assignmentOutcomeWord(WorkerEnd end) {
  switch (end) {
    case WorkerEnd::Delivered: return "delivered";
    case WorkerEnd::DeviceNotFound: return "not-found";
    case WorkerEnd::Record0Failed: return "record0-failed";
    case WorkerEnd::Record7Failed: return "record7-failed";
    case WorkerEnd::NoJob: break;
  }
  return "no-job";
}

HistoryEntry assignmentEntry(HistoryEntry common, const AssignmentFacts& facts,
                             std::string verification) {
  HistoryEntry entry = std::move(common);
  entry.adapterName = facts.adapterName;
  entry.adapterAddress = facts.adapterAddress;
  entry.model = facts.model;
  entry.mac = facts.mac ? macIdText(*facts.mac) : "";
  entry.foundAt = facts.foundAt;
  entry.ip = dottedAddress(facts.ip);
  entry.mask = dottedAddress(facts.mask);
  entry.gateway = dottedAddress(facts.gateway);
  entry.outcome = assignmentOutcomeWord(facts.end);
  entry.verification = std::move(verification);
  return entry;
}

namespace {

void appendOrSay(const std::filesystem::path& file, const std::vector<HistoryEntry>& entries,
                 MessageBoxes& boxes) {
  if (auto problem = appendHistory(file, entries)) {
    boxes.show("The history could not be written: " + *problem, BoxType::Warning);
  }
}

}  // namespace

void HistoryAssignmentLog::record(const AssignmentFacts& facts) {
  appendOrSay(file_, {assignmentEntry(historyEntryNow(program_), facts)}, boxes_);
}

void HeldAssignmentLog::record(const AssignmentFacts& facts) {
  std::lock_guard lock(mutex_);
  held_.push_back(facts);
}

void HeldAssignmentLog::write(const std::string& verification) {
  std::vector<AssignmentFacts> held;
  {
    std::lock_guard lock(mutex_);
    held.swap(held_);
  }
  if (held.empty()) return;
  std::vector<HistoryEntry> entries;
  for (const AssignmentFacts& facts : held) {
    entries.push_back(assignmentEntry(historyEntryNow(program_), facts, verification));
  }
  appendOrSay(file_, entries, boxes_);
}

}  // namespace netvell::commission
