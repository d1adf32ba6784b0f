/*
 * Checks runProgress, which turns a run's row outcomes into a done count, a total and a status
 * line, and verificationLeft, which counts down the verification seconds after the last write.
 */
#include "frontend/run_progress.h"

#include <gtest/gtest.h>

namespace netvell::frontend {
namespace {

using commission::RowOutcome;
using commission::RowStatus;
using namespace std::chrono_literals;

// Builds one outcome per status, in the given order, with the other fields empty.
std::vector<RowOutcome> rowsAt(std::initializer_list<RowStatus> statuses) {
  std::vector<RowOutcome> outcomes;
  for (const RowStatus status : statuses) outcomes.push_back({status, {}, {}, ""});
  return outcomes;
}

// The bar moves through the check, the write and the verification, not from nothing to full.
TEST(RunProgress, CountsEachRowThroughCheckWriteAndVerification) {
  struct Row {
    const char* name;
    RunKind kind;
    bool verifying;
    bool going;
    std::vector<RowOutcome> outcomes;
    std::size_t done;
    std::size_t total;
    std::string text;
  };
  // In a verifying Assign run each row weighs three steps, so three rows total 9. In the checking
  // row, Ready counts 1, NotFound 3 because it is settled, and Pending 0, giving 4.
  const Row rows[] = {
      {"checking", RunKind::Assign, true, true, rowsAt({RowStatus::Pending, RowStatus::Ready, RowStatus::NotFound}), 4, 9,
       "Checking: 2 of 3 rows"},
      {"writing", RunKind::Assign, true, true, rowsAt({RowStatus::Ready, RowStatus::Written, RowStatus::NotFound}), 6, 9,
       "Writing: 1 of 2 devices"},
      {"verifying", RunKind::Assign, true, true,
       rowsAt({RowStatus::Confirmed, RowStatus::Written, RowStatus::InPlace}), 8, 9, "Verifying: 1 of 2 devices, 7 s left"},
      {"finished", RunKind::Assign, true, false,
       rowsAt({RowStatus::Confirmed, RowStatus::NotSeen, RowStatus::InPlace}), 9, 9,
       "1 in-place, 1 confirmed, 1 not-seen"},
      {"declined: checked, nothing written", RunKind::Assign, true, false, rowsAt({RowStatus::Ready, RowStatus::Ready}), 2,
       6, "2 ready"},
      {"without verification a written row is done", RunKind::Assign, false, true,
       rowsAt({RowStatus::Written, RowStatus::Ready}), 3, 4, "Writing: 1 of 2 devices"},
      {"a check counts one step", RunKind::Check, false, true, rowsAt({RowStatus::Ready, RowStatus::Pending}), 1, 2,
       "Checking: 1 of 2 rows"},
      {"no rows", RunKind::Check, false, false, {}, 0, 0, ""},
  };
  // Without verification a row weighs two steps and in a check one. Written 2 plus Ready 1 gives 3
  // of 4, and a single Ready row of a check gives 1 of 2.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const RunProgress progress = runProgress(row.kind, row.verifying, row.going, row.outcomes, 7s);
    EXPECT_EQ(progress.done, row.done);
    EXPECT_EQ(progress.total, row.total);
    EXPECT_EQ(progress.text, row.text);
  }
  // While the remaining time is unknown, the verifying line carries no seconds.
  EXPECT_EQ(runProgress(RunKind::Assign, true, true, rowsAt({RowStatus::Written}), std::nullopt).text,
            "Verifying: 0 of 1 devices") << "no seconds before they are known";
}

// With a 15000 ms window from the last write: 100 ms later 14.9 s remain and round up to 15 s;
// 14001 ms later 999 ms round up to 1 s; from 15000 ms on the count stays at 0.
TEST(RunProgress, TheVerificationsSecondsCountDownFromTheLastWriteAndStopAtNought) {
  const Clock::TimePoint written{};
  EXPECT_EQ(verificationLeft(written, written, 15000ms), 15s);
  EXPECT_EQ(verificationLeft(written, written + 100ms, 15000ms), 15s) << "rounded up";
  EXPECT_EQ(verificationLeft(written, written + 14001ms, 15000ms), 1s);
  EXPECT_EQ(verificationLeft(written, written + 15000ms, 15000ms), 0s);
  EXPECT_EQ(verificationLeft(written, written + 60s, 15000ms), 0s);
}

}  // namespace
}  // namespace netvell::frontend
