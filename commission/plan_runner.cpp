#include "commission/plan_runner.h"

#include <algorithm>
#include <map>
#include <optional>

#include "assign/setup_records.h"
#include "commission/address_range.h"
#include "commission/verification.h"
#include "link/mac_text.h"

namespace netvell::commission {

namespace {

// The specified spacing after each send of a setup record.
constexpr std::chrono::milliseconds kPauseAfterRecords{500};

std::string inUseText(const std::optional<MacId>& holder) {
  return holder ? "in use by " + macIdText(*holder) : "in use by a host that answers there";
}

// The outcome a probe's finding gives a found row.
RowOutcome probedOutcome(const std::optional<AddressCheck>& check, const RowOutcome& found) {
  RowOutcome outcome = found;
  if (!check) {
    outcome.status = RowStatus::Conflict;
    outcome.detail = "the address could not be checked in time";
    return outcome;
  }
  switch (check->outcome) {
    case ProbeOutcome::Silent:
      outcome.status = RowStatus::Ready;
      break;
    case ProbeOutcome::Answered:
      outcome.status = RowStatus::Conflict;
      outcome.holder = check->holder;
      outcome.detail = check->ownAddress ? "this computer's own address" : inUseText(check->holder);
      break;
    case ProbeOutcome::Failed:
      // Not knowing is never "free".
      outcome.status = RowStatus::Conflict;
      outcome.detail = "the address could not be checked: " + check->detail;
      break;
  }
  return outcome;
}

}  // namespace

PlanRunner::PlanRunner(DeviceField& field, Clock& clock, RunnerLimits limits, RowProgress progress)
    : field_(field), clock_(clock), limits_(limits), progress_(std::move(progress)) {}

void PlanRunner::set(PlanResult& result, std::size_t row, RowOutcome outcome) {
  result.rows[row] = std::move(outcome);
  if (progress_) progress_(row, result.rows[row]);
}

PlanResult PlanRunner::check(const std::vector<PlanRow>& rows, std::stop_token stop) {
  std::vector<std::uint32_t> found;
  return check(rows, stop, found);
}

PlanResult PlanRunner::check(const std::vector<PlanRow>& rows, std::stop_token stop,
                             std::vector<std::uint32_t>& foundAddresses) {
  PlanResult result;
  foundAddresses.assign(rows.size(), 0);
  result.rows.resize(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].valid) set(result, i, {RowStatus::Invalid, {}, {}, "the row breaks a rule of the plan"});
  }
  if (std::none_of(rows.begin(), rows.end(), [](const PlanRow& row) { return row.valid; })) {
    return result;
  }
  if (stop.stop_requested()) {
    result.end = PlanEnd::Stopped;
    return result;
  }

  const Discovery discovery = field_.discover(limits_.discoveryWait);
  if (discovery.result == FieldResult::Failed) {
    result.end = PlanEnd::QueryFailed;
    result.detail = discovery.detail;
    return result;
  }
  // A device that answered more than once is where it answered first; every address that
  // answered is held by the device that answered from it.
  std::map<MacId, std::uint32_t> foundAt;
  std::map<std::uint32_t, MacId> heldBy;
  for (const FieldAnswer& answer : discovery.answers) {
    foundAt.try_emplace(answer.mac, answer.address);
    heldBy.try_emplace(answer.address, answer.mac);
  }

  std::vector<std::size_t> probedRows;
  std::vector<std::uint32_t> probedAddresses;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const PlanRow& row = rows[i];
    if (!row.valid) continue;
    const auto found = foundAt.find(row.mac);
    if (found == foundAt.end()) {
      set(result, i, {RowStatus::NotFound, {}, {}, "no device with this MAC-ID answered the query"});
      continue;
    }
    foundAddresses[i] = found->second;
    result.rows[i].foundAt = dottedAddress(found->second);
    const auto holder = heldBy.find(row.ip);
    if (holder != heldBy.end()) {
      // The device's own address needs no probe, and another device's is known to be taken.
      RowOutcome outcome = result.rows[i];
      if (holder->second == row.mac) {
        outcome.status = RowStatus::Ready;
        outcome.detail = "the device answers at this address already";
      } else {
        outcome.status = RowStatus::Conflict;
        outcome.holder = holder->second;
        outcome.detail = inUseText(holder->second);
      }
      set(result, i, std::move(outcome));
      continue;
    }
    probedRows.push_back(i);
    probedAddresses.push_back(row.ip);
  }

  const auto checks = probeInParallel(field_, probedAddresses, clock_, limits_.probes, stop);
  if (stop.stop_requested()) {
    result.end = PlanEnd::Stopped;
    return result;
  }
  for (std::size_t k = 0; k < probedRows.size(); ++k) {
    set(result, probedRows[k], probedOutcome(checks[k], result.rows[probedRows[k]]));
  }
  return result;
}

PlanResult PlanRunner::run(const ValidPlan& plan, std::stop_token stop,
                           const WriteConfirmation& confirm) {
  const std::vector<PlanRow>& rows = plan.rows();
  std::vector<std::uint32_t> found;
  PlanResult result = check(rows, stop, found);
  if (result.end != PlanEnd::Finished) return result;
  if (std::none_of(result.rows.begin(), result.rows.end(),
                   [](const RowOutcome& row) { return row.status == RowStatus::Ready; })) {
    return result;
  }
  if (confirm && !confirm(result.rows)) {
    result.end = PlanEnd::Declined;
    return result;
  }
  if (stop.stop_requested()) {
    result.end = PlanEnd::Stopped;
    return result;
  }
  write(rows, found, result);
  if (limits_.verifyBound.count() > 0) verify(rows, found, result, stop);
  if (stop.stop_requested()) result.end = PlanEnd::Stopped;
  return result;
}

void PlanRunner::write(const std::vector<PlanRow>& rows, const std::vector<std::uint32_t>& found,
                       PlanResult& result) {
  std::vector<std::size_t> writing;
  std::vector<SetupRecords> records;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (result.rows[i].status != RowStatus::Ready) continue;
    writing.push_back(i);
    records.push_back(BuildSetupRecords(DeviceClassFromModel(rows[i].cells.model), rows[i].ip,
                                        rows[i].mask, rows[i].gateway));
  }

  // Every device gets its Setup-Record0 before any gets its Setup-Record7, so that each
  // device's two records are a pause apart however many devices there are.
  const auto sendAll = [&](const char* name, auto recordOf) {
    bool anySent = false;
    for (std::size_t k = 0; k < writing.size(); ++k) {
      const std::size_t i = writing[k];
      if (result.rows[i].status != RowStatus::Ready) continue;
      const RecordSend sent = field_.sendRecord(found[i], recordOf(records[k]));
      if (sent.result == FieldResult::Failed) {
        RowOutcome failed = result.rows[i];
        failed.status = RowStatus::WriteFailed;
        failed.detail = std::string(name) + " could not be sent: " + sent.detail;
        set(result, i, std::move(failed));
      } else {
        anySent = true;
      }
    }
    if (anySent) clock_.sleepFor(kPauseAfterRecords);
    return anySent;
  };
  if (!sendAll("Setup-Record0", [](const SetupRecords& r) { return std::span<const std::uint8_t>(r.record0); })) {
    return;
  }
  sendAll("Setup-Record7", [](const SetupRecords& r) { return std::span<const std::uint8_t>(r.record7); });
  for (const std::size_t i : writing) {
    if (result.rows[i].status != RowStatus::Ready) continue;
    RowOutcome written = result.rows[i];
    written.status = RowStatus::Written;
    written.detail.clear();
    set(result, i, std::move(written));
  }
}

void PlanRunner::verify(const std::vector<PlanRow>& rows, const std::vector<std::uint32_t>& found,
                        PlanResult& result, std::stop_token stop) {
  std::vector<std::size_t> written;
  std::vector<Move> moves;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (result.rows[i].status != RowStatus::Written) continue;
    written.push_back(i);
    moves.push_back({rows[i].mac, found[i], rows[i].ip});
  }
  if (moves.empty()) return;
  const auto settle = [&](std::size_t k, const RowOutcome& verdict) {
    RowOutcome outcome = result.rows[written[k]];
    outcome.status = verdict.status;
    outcome.detail = verdict.detail;
    set(result, written[k], std::move(outcome));
  };
  const std::vector<RowOutcome> verdicts =
      verifyMoves(field_, clock_, moves, {limits_.verifyBound, limits_.verifyRound}, stop,
                  [&](std::size_t k) { settle(k, {RowStatus::Confirmed, {}, {}, {}}); });
  for (std::size_t k = 0; k < moves.size(); ++k) {
    if (verdicts[k].status != RowStatus::Confirmed) settle(k, verdicts[k]);
  }
}

}  // namespace netvell::commission
