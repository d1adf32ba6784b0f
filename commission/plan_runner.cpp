/*
 * Runs a plan against the devices of a segment in two stages. check makes one discovery and
 * settles each valid row by where its MAC-ID answered and whether its target ip is taken, either
 * known from the answers or probed in waves. run repeats check, asks for consent, then writes the
 * chosen rows in waves: Setup-Record0 to each device of a wave, a pause, Setup-Record7, then the
 * journal hooks and an optional verification. waitForRoom sizes every wave by field_.sendRoom and
 * keeps the largest room seen in mostRoom_, which caps the size asked for by later waves. Every
 * outcome goes through set, so progress_ sees each change.
 */
#include "commission/plan_runner.h"

#include <algorithm>
#include <map>
#include <optional>

#include "assign/setup_records.h"
#include "commission/address_range.h"
#include "commission/field_answers.h"
#include "commission/verification.h"
#include "link/mac_text.h"
#include "link/net/address_text.h"
#include "link/net/host_addresses.h"

namespace netvell::commission {

namespace {

// The specified spacing after each send of a setup record.
constexpr std::chrono::milliseconds kPauseAfterRecords{500};
// How often the send room is read again while waiting for it.
constexpr std::chrono::milliseconds kRoomPoll{250};
// How long to wait for room enough for a whole wave before going on with less.
constexpr std::chrono::milliseconds kWholeWaveWait{6000};

// With no known holder the text only says that something answers at the address.
std::string inUseText(const std::optional<MacId>& holder) {
  return holder ? "in use by " + macIdText(*holder) : "in use by a host that answers there";
}

// The outcome a probe's finding gives a found row.
RowOutcome probedOutcome(const std::optional<AddressCheck>& check, const RowOutcome& found) {
  // Keeps foundAt and the other fields of the found outcome and changes only status, detail and,
  // on an answer, holder; a missing check counts as a conflict, as a failed one does.
  RowOutcome outcome = found;
  if (!check) {
    outcome.status = RowStatus::Conflict;
    outcome.detail = "the address could not be checked in time";
    return outcome;
  }
  switch (check->outcome) {
    case ProbeOutcome::Silent:
      outcome.status = RowStatus::Ready;
      outcome.detail.clear();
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

// row must be an index into result.rows; progress_ may be empty.
void PlanRunner::set(PlanResult& result, std::size_t row, RowOutcome outcome) {
  result.rows[row] = std::move(outcome);
  if (progress_) progress_(row, result.rows[row]);
}

// Returns the room read at the last poll: at once when it reaches wanted less an eighth (wanted 16
// accepts 14), when stopped, when roomWait has passed (even if the room is 0), or when there is
// any room after min(roomWait, 6 s).
std::size_t PlanRunner::waitForRoom(std::size_t wanted, std::stop_token stop) {
  const Clock::TimePoint start = clock_.now();
  // Entries of the last wave can be reclaimed once unchanged for five seconds: waiting that
  // long for a whole wave beats many small ones.
  const Clock::TimePoint settleFor = start + std::min(limits_.roomWait, kWholeWaveWait);
  const Clock::TimePoint giveUp = start + limits_.roomWait;
  // Bounded in count too, should the clock not move.
  for (std::int64_t polls = limits_.roomWait / kRoomPoll + 1; polls >= 0; --polls) {
    const std::size_t room = field_.sendRoom();
    // mostRoom_ only grows, so later waves may ask for more than the room they first met.
    mostRoom_ = std::max(mostRoom_, room);
    const Clock::TimePoint now = clock_.now();
    // A few entries of others (a gateway, a host that just spoke) need not hold a wave up.
    const bool enough = room >= wanted - wanted / 8;
    if (enough || stop.stop_requested() || now >= giveUp || (room > 0 && now >= settleFor)) return room;
    clock_.sleepFor(kRoomPoll);
  }
  return 0;
}

PlanResult PlanRunner::check(const std::vector<PlanRow>& rows, std::stop_token stop) {
  NETVELL_CHECK_SEQUENCE(sequence_);
  std::vector<std::uint32_t> found;
  return check(rows, stop, found);
}

PlanResult PlanRunner::check(const std::vector<PlanRow>& rows, std::stop_token stop,
                             std::vector<std::uint32_t>& foundAddresses) {
  PlanResult result;
  // An address of 0 marks a row that was not found or may not be written; run hands this vector to
  // write and verify by row index.
  foundAddresses.assign(rows.size(), 0);
  result.rows.resize(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Invalid rows are settled before anything else; a plan with no valid row returns without any
    // query.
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
  const std::map<MacId, std::vector<std::uint32_t>> foundAt = answersByMac(discovery.answers);
  // Every address that answered is held by the device that answered from it first.
  std::map<std::uint32_t, MacId> heldBy;
  // try_emplace keeps the first device that answered from an address, and later answers from it
  // are ignored.
  for (const FieldAnswer& answer : discovery.answers) heldBy.try_emplace(answer.address, answer.mac);

  std::vector<std::size_t> probed;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const PlanRow& row = rows[i];
    if (!row.valid) continue;
    const auto found = foundAt.find(row.mac);
    if (found == foundAt.end()) {
      set(result, i, {RowStatus::NotFound, {}, {}, "no device with this MAC-ID answered the query"});
      continue;
    }
    const std::vector<std::uint32_t>& addresses = found->second;
    RowOutcome outcome;
    outcome.foundAt = dottedAddress(addresses.front());
    // A row whose device answers at addresses that unwritableReason rejects becomes a conflict and
    // keeps 0 as its found address.
    if (std::optional<std::string> reason = unwritableReason(addresses)) {
      outcome.status = RowStatus::Conflict;
      outcome.detail = *reason + "; not written";
      set(result, i, std::move(outcome));
      continue;
    }
    // Only the first address a device answered from is used, both as the target of its records and
    // in the comparison below.
    foundAddresses[i] = addresses.front();
    if (addresses.front() == row.ip) {
      outcome.status = RowStatus::InPlace;
      outcome.detail = "the device answers at this address already";
      set(result, i, std::move(outcome));
      continue;
    }
    // When some device already answered at the row's ip, the row is a conflict with no probe.
    const auto holder = heldBy.find(row.ip);
    if (holder != heldBy.end()) {
      // Another device's address is known to be taken without a probe.
      outcome.status = RowStatus::Conflict;
      outcome.holder = holder->second;
      outcome.detail = inUseText(holder->second);
      set(result, i, std::move(outcome));
      continue;
    }
    // Rows that reach here wait, with this detail, for probeRows to settle them.
    outcome.detail = "checking the address";
    set(result, i, std::move(outcome));
    probed.push_back(i);
  }

  probeRows(rows, probed, result, stop);
  if (stop.stop_requested()) result.end = PlanEnd::Stopped;
  return result;
}

void PlanRunner::probeRows(const std::vector<PlanRow>& rows, const std::vector<std::size_t>& probed,
                           PlanResult& result, std::stop_token stop) {
  std::size_t next = 0;
  while (next < probed.size() && !stop.stop_requested()) {
    // Asks for room for every row still left, but for no more than the largest room seen so far
    // and for at least 1; with 30 rows left and mostRoom_ 8 it asks for 8.
    const std::size_t room = waitForRoom(std::min(probed.size() - next, std::max<std::size_t>(mostRoom_, 1)), stop);
    if (room == 0) break;
    // The wave takes as many rows as the room returned, even beyond what was asked for, up to the
    // last probed row.
    const std::size_t end = std::min(probed.size(), next + room);
    std::vector<std::uint32_t> addresses;
    for (std::size_t k = next; k < end; ++k) addresses.push_back(rows[probed[k]].ip);
    // checks is indexed by position in addresses, hence k - next.
    const auto checks = probeInParallel(field_, addresses, clock_, limits_.probes, stop);
    // When stopped during a wave, its rows keep "checking the address".
    if (stop.stop_requested()) return;
    for (std::size_t k = next; k < end; ++k) {
      set(result, probed[k], probedOutcome(checks[k - next], result.rows[probed[k]]));
    }
    next = end;
  }
  // Rows that never got room are conflicts, since an address that was not checked is never treated
  // as free; when stopped they are left as they were.
  for (std::size_t k = next; k < probed.size() && !stop.stop_requested(); ++k) {
    RowOutcome outcome = result.rows[probed[k]];
    outcome.status = RowStatus::Conflict;
    outcome.detail = "the address could not be checked: this computer's neighbour table stayed full";
    set(result, probed[k], std::move(outcome));
  }
}

PlanResult PlanRunner::run(const ValidPlan& plan, std::stop_token stop, const RunChoices& choices) {
  NETVELL_CHECK_SEQUENCE(sequence_);
  const std::vector<PlanRow>& rows = plan.rows();
  std::vector<std::uint32_t> found;
  // check fills found with each row's current address, which write and verify need.
  PlanResult result = check(rows, stop, found);
  // A check that was stopped or whose query failed is returned as it is, with nothing written.
  if (result.end != PlanEnd::Finished) return result;
  const auto writable = [&](RowStatus status) { return status == RowStatus::Ready || status == RowStatus::InPlace; };
  if (std::none_of(result.rows.begin(), result.rows.end(), [&](const RowOutcome& row) { return writable(row.status); })) {
    return result;
  }
  // The hook sees the checked outcomes; without one, choices.unasked stands for the answer.
  const WriteConsent consent = choices.confirm ? choices.confirm(result.rows) : choices.unasked;
  if (consent == WriteConsent::Declined) {
    result.end = PlanEnd::Declined;
    return result;
  }
  std::vector<std::size_t> writing;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const RowStatus status = result.rows[i].status;
    // Ready rows are always written; InPlace rows only when consent covers them.
    if (status == RowStatus::Ready || (consent == WriteConsent::ReadyAndInPlace && status == RowStatus::InPlace)) {
      writing.push_back(i);
    }
  }

  const WriteHooks& hooks = choices.hooks;
  std::size_t next = 0;
  while (next < writing.size() && !stop.stop_requested()) {
    // Each device of a wave takes an entry for the records to its address, and another when,
    // restarted at its new address, it looks this computer up to answer.
    const std::size_t room =
        waitForRoom(2 * std::min(writing.size() - next, std::max<std::size_t>(mostRoom_ / 2, 1)), stop);
    // Rows not reached by a stop keep their checked outcome.
    if (stop.stop_requested()) break;
    if (room == 0) {
      // The status of these rows stays Ready or InPlace; only the detail says why they were not
      // written.
      for (std::size_t k = next; k < writing.size(); ++k) {
        RowOutcome outcome = result.rows[writing[k]];
        outcome.detail = "not written: this computer's neighbour table stayed full";
        set(result, writing[k], std::move(outcome));
      }
      break;
    }
    // Half the room, rounded down but at least 1: room 7 gives a wave of 3 devices.
    const std::size_t size = std::min(writing.size() - next, std::max<std::size_t>(room / 2, 1));
    const std::vector<std::size_t> wave(writing.begin() + static_cast<std::ptrdiff_t>(next),
                                        writing.begin() + static_cast<std::ptrdiff_t>(next + size));
    next += wave.size();

    if (hooks.waveBegins) hooks.waveBegins();
    write(rows, found, wave, result);
    std::vector<std::size_t> sent;
    for (const std::size_t i : wave) {
      const RowOutcome& outcome = result.rows[i];
      // A row whose Setup-Record0 went out but whose Setup-Record7 failed still counts as sent,
      // since a record reached the device.
      if (outcome.status == RowStatus::Written || outcome.record0Only) sent.push_back(i);
    }
    std::string why;
    // Without a written hook, or with nothing sent, the wave counts as kept; a hook returning
    // false stops the run after this wave, with why as its detail.
    const bool kept = sent.empty() || !hooks.written || hooks.written(sent, result.rows, why);
    if (hooks.waveEnds) hooks.waveEnds();

    // Verification and hooks.verified still run for a wave whose journal failed, before the run
    // ends.
    if (limits_.verifyBound.count() > 0) verify(rows, found, wave, result, stop);
    std::vector<std::size_t> settled;
    // Rows marked WriteFailed, record0Only ones included, are left out of settled.
    for (const std::size_t i : sent) {
      if (result.rows[i].status != RowStatus::WriteFailed) settled.push_back(i);
    }
    if (hooks.verified && !settled.empty()) hooks.verified(settled, result.rows);
    if (!kept) {
      result.end = PlanEnd::JournalFailed;
      result.detail = why;
      break;
    }
  }
  // Stopped is set only when nothing else ended the run.
  if (stop.stop_requested() && result.end == PlanEnd::Finished) result.end = PlanEnd::Stopped;
  return result;
}

void PlanRunner::write(const std::vector<PlanRow>& rows, const std::vector<std::uint32_t>& found,
                       const std::vector<std::size_t>& wave, PlanResult& result) {
  std::vector<SetupRecords> records;
  for (const std::size_t i : wave) {
    // records[k] belongs to wave[k]; the model cell chooses the device class.
    records.push_back(BuildSetupRecords(DeviceClassFromModel(rows[i].cells.model), rows[i].ip,
                                        rows[i].mask, rows[i].gateway));
  }
  // Every device of the wave gets its Setup-Record0 before any gets its Setup-Record7, so that
  // each device's two records are a pause apart however many devices there are.
  std::vector<bool> record0Sent(wave.size(), false);
  for (std::size_t k = 0; k < wave.size(); ++k) {
    const std::size_t i = wave[k];
    // Records go to the address the device answered from, not to its new ip.
    const RecordSend sent = field_.sendRecord(found[i], records[k].record0);
    if (sent.result == FieldResult::Failed) {
      RowOutcome failed = result.rows[i];
      failed.status = RowStatus::WriteFailed;
      failed.detail = "Setup-Record0 could not be sent: " + sent.detail;
      set(result, i, std::move(failed));
    } else {
      record0Sent[k] = true;
    }
  }
  // When no Setup-Record0 went out there is neither a pause nor any Setup-Record7.
  if (std::none_of(record0Sent.begin(), record0Sent.end(), [](bool sent) { return sent; })) return;
  result.anyRecordSent = true;
  // One pause for the whole wave keeps each device's two records at least this far apart.
  clock_.sleepFor(kPauseAfterRecords);
  for (std::size_t k = 0; k < wave.size(); ++k) {
    if (!record0Sent[k]) continue;
    const std::size_t i = wave[k];
    const RecordSend sent = field_.sendRecord(found[i], records[k].record7);
    RowOutcome outcome = result.rows[i];
    if (sent.result == FieldResult::Failed) {
      outcome.status = RowStatus::WriteFailed;
      outcome.record0Only = true;
      outcome.detail = "Setup-Record7 could not be sent: " + sent.detail;
    } else {
      outcome.status = RowStatus::Written;
      outcome.detail.clear();
    }
    set(result, i, std::move(outcome));
  }
  clock_.sleepFor(kPauseAfterRecords);
}

void PlanRunner::verify(const std::vector<PlanRow>& rows, const std::vector<std::uint32_t>& found,
                        const std::vector<std::size_t>& wave, PlanResult& result, std::stop_token stop) {
  // Only rows that took both records are verified; written[k] is the row of moves[k], a move from
  // the found address to the row's ip.
  std::vector<std::size_t> written;
  std::vector<Move> moves;
  for (const std::size_t i : wave) {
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
  // Rows are confirmed through the callback as soon as verifyMoves reports them, so progress shows
  // them before the others finish.
  const std::vector<RowOutcome> verdicts =
      verifyMoves(field_, clock_, moves, {limits_.verifyBound, limits_.verifyRound}, stop,
                  [&](std::size_t k) { settle(k, {RowStatus::Confirmed, {}, {}, {}}); });
  for (std::size_t k = 0; k < moves.size(); ++k) {
    // Confirmed verdicts are left to the callback; every other verdict is applied here.
    if (verdicts[k].status != RowStatus::Confirmed) settle(k, verdicts[k]);
  }
}

}  // namespace netvell::commission
