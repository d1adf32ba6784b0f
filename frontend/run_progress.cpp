/*
 * Turns a run's row outcomes into the two numbers of a progress bar and the line shown beside it.
 * runProgress weighs each row through stepsDone. In the same pass it counts the pending, ready,
 * written and past-write rows, and chooses the line from those counts. Once the run has ended, the
 * line is the status counts; while it goes, the line names the phase the counts show.
 * verificationLeft gives the seconds a caller passes to runProgress for the Verifying line.
 */
#include "frontend/run_progress.h"

#include <algorithm>

#include "frontend/run_texts.h"

namespace netvell::frontend {

using commission::RowOutcome;
using commission::RowStatus;

namespace {

// The steps a row has gone of `steps`.
std::size_t stepsDone(RunKind kind, bool verifying, RowStatus status, std::size_t steps) {
  if (status == RowStatus::Pending) return 0;
  if (kind != RunKind::Assign) return steps;
  // In an Assign, a ready row has passed only its check and counts 1 step. A written row that
  // waits for verification counts 2 of its 3 steps. Every other status ends the row, so it counts
  // all its steps.
  if (status == RowStatus::Ready) return 1;
  if (status == RowStatus::Written && verifying) return 2;
  return steps;
}

// Whether a device got its records: where a write leaves a row.
bool pastWrite(RowStatus status) {
  switch (status) {
    case RowStatus::Written:
    case RowStatus::WriteFailed:
    case RowStatus::Confirmed:
    case RowStatus::NotRestarted:
    case RowStatus::StillAtOldAddress:
    case RowStatus::NotSeen:
      return true;
    default:
      return false;
  }
}

std::string ofText(const char* doing, std::size_t done, std::size_t of, const char* things) {
  return std::string(doing) + ": " + std::to_string(done) + " of " + std::to_string(of) + " " + things;
}

}  // namespace

RunProgress runProgress(RunKind kind, bool verifying, bool going, const std::vector<RowOutcome>& outcomes,
                        std::optional<std::chrono::seconds> left) {
  RunProgress progress;
  // An Assign that verifies over 20 rows has a total of 60 steps, and 40 without verification;
  // Discover, Fill and Check count 1 step per row.
  const std::size_t steps = kind == RunKind::Assign ? (verifying ? 3 : 2) : 1;
  progress.total = outcomes.size() * steps;
  std::size_t pending = 0;
  std::size_t ready = 0;
  std::size_t written = 0;  // waiting for their verification
  std::size_t past = 0;
  for (const RowOutcome& outcome : outcomes) {
    progress.done += stepsDone(kind, verifying, outcome.status, steps);
    pending += static_cast<std::size_t>(outcome.status == RowStatus::Pending);
    ready += static_cast<std::size_t>(outcome.status == RowStatus::Ready);
    written += static_cast<std::size_t>(outcome.status == RowStatus::Written);
    past += static_cast<std::size_t>(pastWrite(outcome.status));
  }
  // The phases follow in order: checking while any row is pending (and for every kind but Assign),
  // writing while any row is ready, then verifying while written rows wait.
  if (!going) {
    progress.text = statusCountsText(outcomes);
  } else if (pending > 0 || kind != RunKind::Assign) {
    progress.text = ofText("Checking", outcomes.size() - pending, outcomes.size(), "rows");
  } else if (ready > 0 || !verifying || written == 0) {
    // The count is out of the devices written or about to be: 8 past the write and 10 ready read
    // "Writing: 8 of 18 devices".
    progress.text = ofText("Writing", past, past + ready, "devices");
  } else {
    progress.text = ofText("Verifying", past - written, past, "devices");
    if (left) progress.text += ", " + std::to_string(left->count()) + " s left";
  }
  return progress;
}

std::chrono::seconds verificationLeft(Clock::TimePoint lastWritten, Clock::TimePoint now,
                                      std::chrono::milliseconds bound) {
  // Adding 999 ms before truncating rounds up: 8001 ms left gives 9 s, and exactly 8000 ms gives 8
  // s.
  const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(lastWritten + bound - now);
  if (remaining.count() <= 0) return std::chrono::seconds(0);
  return std::chrono::duration_cast<std::chrono::seconds>(remaining + std::chrono::milliseconds(999));
}

}  // namespace netvell::frontend
