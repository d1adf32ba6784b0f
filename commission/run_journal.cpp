/*
 * Keeps a run's history while the plan is written: hooks returns WriteHooks whose written and
 * verified callbacks call back into this journal, which picks a wave's rows out of the plan by
 * index and appends their lines to the store. A failed entry append goes back to the runner so
 * that it writes no further wave; a failed verification append is only kept, the first one. The
 * returned callbacks capture this, so the journal must outlive every use of them.
 */
#include "commission/run_journal.h"

namespace netvell::commission {

namespace {

// The rows of `indices`, with their outcomes, in the order given.
void pick(const std::vector<std::size_t>& indices, const std::vector<PlanRow>& rows,
          const std::vector<RowOutcome>& outcomes, std::vector<PlanRow>& pickedRows,
          std::vector<RowOutcome>& pickedOutcomes) {
  // Each index must lie within both rows and outcomes; the order of `indices` is the order of the
  // picked lines.
  for (const std::size_t i : indices) {
    pickedRows.push_back(rows[i]);
    pickedOutcomes.push_back(outcomes[i]);
  }
}

}  // namespace

RunJournal::RunJournal(HistoryStore& store, const RunContext& context, std::string program, RunAdapter adapter,
                       std::string run, const std::vector<PlanRow>& rows, bool verificationFollows)
    : store_(store), context_(context), program_(std::move(program)), adapter_(std::move(adapter)), run_(std::move(run)),
      rows_(rows), verificationFollows_(verificationFollows) {}

std::optional<std::string> RunJournal::problem() const { return store_.checkWritable(); }

WriteHooks RunJournal::hooks(std::function<void()> waveBegins, std::function<void()> waveEnds) {
  WriteHooks hooks;
  hooks.waveBegins = std::move(waveBegins);
  hooks.waveEnds = std::move(waveEnds);
  hooks.written = [this](const std::vector<std::size_t>& wave, const std::vector<RowOutcome>& outcomes,
                         std::string& why) { return written(wave, outcomes, why); };
  hooks.verified = [this](const std::vector<std::size_t>& settled, const std::vector<RowOutcome>& outcomes) {
    verified(settled, outcomes);
  };
  return hooks;
}

bool RunJournal::written(const std::vector<std::size_t>& wave, const std::vector<RowOutcome>& outcomes,
                         std::string& why) {
  std::vector<PlanRow> rows;
  std::vector<RowOutcome> waveOutcomes;
  pick(wave, rows_, outcomes, rows, waveOutcomes);
  const std::vector<HistoryEntry> entries =
      writtenHistoryEntries(context_, rows, waveOutcomes, adapter_, program_, run_, verificationFollows_);
  // A wave with no written row appends nothing and counts as kept.
  if (entries.empty()) return true;
  // The store's error text becomes `why`; returning false makes the runner end the run
  // JournalFailed.
  if (std::optional<std::string> failure = store_.appendEntries(entries)) {
    why = std::move(*failure);
    return false;
  }
  return true;
}

void RunJournal::verified(const std::vector<std::size_t>& settled, const std::vector<RowOutcome>& outcomes) {
  // When no verification follows, no verification lines are written, matching the "off" already in
  // the entries.
  if (!verificationFollows_) return;
  std::vector<PlanRow> rows;
  std::vector<RowOutcome> settledOutcomes;
  pick(settled, rows_, outcomes, rows, settledOutcomes);
  const std::vector<HistoryVerification> lines = verificationHistoryLines(context_, rows, settledOutcomes, run_);
  if (lines.empty()) return;
  std::optional<std::string> failure = store_.appendVerifications(lines);
  // Only the first failure is kept; later appends still run, and their errors are dropped.
  if (failure && !verificationFailure_) verificationFailure_ = std::move(failure);
}

}  // namespace netvell::commission
