/*
 * Maps a worker's end to its outcome word and appends the history line of one Assign assignment.
 * record starts from historyEntryNow's shared fields, chooses the run id, sets the verification to
 * pending or off, and fills in the rest from the facts through assignmentEntry. A failed append
 * only raises a warning box.
 */
#include "commission/history_assignment_log.h"

#include "commission/address_range.h"
#include "commission/history_fields.h"
#include "commission/run_id.h"
#include "link/mac_text.h"

namespace netvell::commission {

std::string assignmentOutcomeWord(WorkerEnd end) {
  switch (end) {
    case WorkerEnd::Delivered: return "delivered";
    case WorkerEnd::DeviceNotFound: return "not-found";
    case WorkerEnd::Record0Failed: return "record0-failed";
    case WorkerEnd::Record7Failed: return "record7-failed";
    // NoJob falls through to the return after the switch, which also catches values outside the
    // enum.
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
  // With no MAC the text is empty.
  entry.mac = facts.mac ? macIdText(*facts.mac) : "";
  entry.foundAt = facts.foundAt;
  entry.ip = dottedAddress(facts.ip);
  entry.mask = dottedAddress(facts.mask);
  entry.gateway = dottedAddress(facts.gateway);
  entry.outcome = assignmentOutcomeWord(facts.end);
  entry.verification = std::move(verification);
  return entry;
}

void HistoryAssignmentLog::record(const AssignmentFacts& facts) {
  HistoryEntry common = historyEntryNow(context_, program_);
  // Without a fixed run, each call mints a new run id, making each assignment a run of its own.
  common.run = run_ ? *run_ : newRunId(context_);
  // Only a delivered assignment awaits verification; any other end is "off".
  const bool pending = verificationFollows_ && facts.end == WorkerEnd::Delivered;
  const HistoryEntry entry = assignmentEntry(std::move(common), facts, pending ? "pending" : "off");
  if (auto problem = store_.appendEntries({entry})) {
    boxes_.show("The history could not be written: " + *problem, BoxType::Warning);
  }
}

}  // namespace netvell::commission
