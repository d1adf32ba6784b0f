/*
 * Turns a run's row outcomes into history records: an entry for each written row of a wave, and
 * later a verification line for each row that got both records. wasWritten decides which rows
 * count, rowEntry fills the fields an entry shares from the row, the address of its first answer
 * and the adapter, and verificationWord turns a status after verification into the word recorded.
 * Rows and outcomes are paired by index.
 */
#include "commission/run_history.h"

#include "commission/address_range.h"
#include "commission/history_fields.h"
#include "link/mac_text.h"

namespace netvell::commission {

namespace {

HistoryEntry rowEntry(const RunContext& context, const PlanRow& row, const RowOutcome& outcome,
                      const RunAdapter& adapter, const std::string& program) {
  // Time, user, host and program come from historyEntryNow; the run and the outcome are left for
  // the caller to set.
  HistoryEntry entry = historyEntryNow(context, program);
  entry.adapterName = adapter.name;
  entry.adapterAddress = adapter.address;
  entry.model = row.cells.model;
  entry.mac = macIdText(row.mac);
  entry.foundAt = outcome.foundAt;
  entry.ip = dottedAddress(row.ip);
  entry.mask = dottedAddress(row.mask);
  entry.gateway = dottedAddress(row.gateway);
  return entry;
}

}  // namespace

bool wasWritten(const RowOutcome& outcome) {
  switch (outcome.status) {
    case RowStatus::Written:
    case RowStatus::Confirmed:
    case RowStatus::NotRestarted:
    case RowStatus::StillAtOldAddress:
    case RowStatus::NotSeen:
      return true;
    // Counts only when record0Only is set, because then Setup-Record0 had already gone out to the
    // device.
    case RowStatus::WriteFailed:
      return outcome.record0Only;
    case RowStatus::Pending:
    case RowStatus::Ready:
    case RowStatus::InPlace:
    case RowStatus::NotFound:
    case RowStatus::Conflict:
    case RowStatus::Invalid:
      return false;
  }
  // Reached only for a value outside the enumeration; every enumerator is listed so that a
  // compiler can warn when one is added.
  return false;
}

std::vector<HistoryEntry> writtenHistoryEntries(const RunContext& context, const std::vector<PlanRow>& rows,
                                                const std::vector<RowOutcome>& outcomes,
                                                const RunAdapter& adapter, const std::string& program,
                                                const std::string& run, bool verificationFollows) {
  std::vector<HistoryEntry> entries;
  // Stops at the shorter of the two vectors, so extra rows or extra outcomes are ignored.
  for (std::size_t i = 0; i < rows.size() && i < outcomes.size(); ++i) {
    if (!wasWritten(outcomes[i])) continue;
    HistoryEntry entry = rowEntry(context, rows[i], outcomes[i], adapter, program);
    entry.run = run;
    const bool halfWritten = outcomes[i].record0Only;
    // As the single road says a device that got Setup-Record0 alone.
    entry.outcome = halfWritten ? "record7-failed" : rowStatusWord(RowStatus::Written);
    // A half-written row always gets "off", even when verification follows: record0Only with
    // verificationFollows gives outcome "record7-failed" and verification "off".
    entry.verification = verificationFollows && !halfWritten ? rowStatusWord(RowStatus::Pending) : "off";
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::string verificationWord(RowStatus status) {
  // Written is not among these: a row still Written after verification was never looked for, so
  // its word is "off".
  const bool lookedFor = status == RowStatus::Confirmed || status == RowStatus::NotRestarted ||
                         status == RowStatus::StillAtOldAddress || status == RowStatus::NotSeen;
  return lookedFor ? rowStatusWord(status) : "off";
}

HistoryVerification historyVerificationNow(const RunContext& context, const std::string& run, const MacId& mac,
                                           const std::string& word) {
  return {utcTimeText(context.now()), run, macIdText(mac), word};
}

std::vector<HistoryVerification> verificationHistoryLines(const RunContext& context, const std::vector<PlanRow>& rows,
                                                          const std::vector<RowOutcome>& outcomes,
                                                          const std::string& run) {
  std::vector<HistoryVerification> lines;
  for (std::size_t i = 0; i < rows.size() && i < outcomes.size(); ++i) {
    // Half-written rows get no line, matching the "off" their entries already carry.
    if (!wasWritten(outcomes[i]) || outcomes[i].record0Only) continue;
    lines.push_back(historyVerificationNow(context, run, rows[i].mac, verificationWord(outcomes[i].status)));
  }
  return lines;
}

}  // namespace netvell::commission
