/*
 * Checks how row statuses map to display kinds and hues, which statuses count as settled for each
 * kind of run, and the progress and completion counts built from row outcomes.
 */
#include "frontend/row_kinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace netvell::frontend {
namespace {

using commission::RowOutcome;
using commission::RowStatus;

// True when status occurs anywhere in statuses.
bool has(const std::vector<RowStatus>& statuses, RowStatus status) {
  return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
}

// Each listed status is checked against one kind; several statuses share a kind, such as Confirmed
// and InPlace, which are both Good.
TEST(RowKinds, EachStatusHasTheKindItIsShownAs) {
  const std::pair<RowStatus, StatusKind> rows[] = {
      {RowStatus::Pending, StatusKind::Neutral},       {RowStatus::Ready, StatusKind::Busy},
      {RowStatus::Written, StatusKind::Busy},          {RowStatus::Confirmed, StatusKind::Good},
      {RowStatus::InPlace, StatusKind::Good},          {RowStatus::NotRestarted, StatusKind::Warning},
      {RowStatus::StillAtOldAddress, StatusKind::Warning}, {RowStatus::NotSeen, StatusKind::Warning},
      {RowStatus::NotFound, StatusKind::Warning},      {RowStatus::Conflict, StatusKind::Bad},
      {RowStatus::Invalid, StatusKind::Bad},           {RowStatus::WriteFailed, StatusKind::Bad},
  };
  for (const auto& [status, kind] : rows) {
    SCOPED_TRACE(commission::rowStatusWord(status));
    EXPECT_EQ(statusKind(status), kind);
  }
}

// Unlike kinds, hues must be distinct: the set's insert fails on any repeat. Pending is not among
// the shown statuses and has no hue.
TEST(RowKinds, EveryShownStatusHasAHueOfItsOwn) {
  std::set<StatusHue> hues;
  for (const RowStatus status : shownStatuses()) {
    SCOPED_TRACE(commission::rowStatusWord(status));
    EXPECT_NE(statusHue(status), StatusHue::None);
    EXPECT_TRUE(hues.insert(statusHue(status)).second) << "shared with another status";
  }
  // Eleven distinct hues, one for each shown status.
  EXPECT_EQ(hues.size(), 11u);
  EXPECT_FALSE(has(shownStatuses(), RowStatus::Pending));
  EXPECT_EQ(statusHue(RowStatus::Pending), StatusHue::None);
}

// A row is settled where the run leaves it; every row of a finished run is, so a progress
// count reaches the number of rows.
TEST(RowKinds, EveryRowAFinishedRunLeavesIsSettled) {
  struct Row {
    const char* name;
    RunKind kind;
    bool verifying;
    std::vector<RowStatus> last;     // statuses a row can end at
    std::vector<RowStatus> onItsWay; // statuses that are not its last
  };
  const Row rows[] = {
      {"check", RunKind::Check, false,
       {RowStatus::Ready, RowStatus::InPlace, RowStatus::NotFound, RowStatus::Conflict, RowStatus::Invalid},
       {RowStatus::Pending}},
      {"verified run", RunKind::Assign, true,
       {RowStatus::InPlace, RowStatus::NotFound, RowStatus::Conflict, RowStatus::WriteFailed, RowStatus::Confirmed,
        RowStatus::NotRestarted, RowStatus::StillAtOldAddress, RowStatus::NotSeen},
       {RowStatus::Pending, RowStatus::Ready, RowStatus::Written}},
      {"run without verification", RunKind::Assign, false,
       {RowStatus::InPlace, RowStatus::WriteFailed, RowStatus::Written},
       {RowStatus::Pending, RowStatus::Ready}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row pairs a run kind and a verifying flag with statuses expected inside and outside the
    // settled set; the lists need not cover every status.
    const std::vector<RowStatus> settled = settledStatuses(row.kind, row.verifying);
    for (const RowStatus status : row.last) EXPECT_TRUE(has(settled, status)) << commission::rowStatusWord(status);
    for (const RowStatus status : row.onItsWay) EXPECT_FALSE(has(settled, status)) << commission::rowStatusWord(status);
  }
  // For a check only InPlace and Ready are settled here, so two of the three outcomes count and
  // the Pending one does not.
  const std::vector<RowOutcome> outcomes = {{RowStatus::InPlace, {}, {}, ""}, {RowStatus::Ready, {}, {}, ""},
                                            {RowStatus::Pending, {}, {}, ""}};
  EXPECT_EQ(settledCount(outcomes, settledStatuses(RunKind::Check, false)), 2u);
  // Check and Assign runs count rows for progress; Discover and Fill runs do not.
  EXPECT_TRUE(countsRows(RunKind::Check));
  EXPECT_TRUE(countsRows(RunKind::Assign));
  EXPECT_FALSE(countsRows(RunKind::Discover));
  EXPECT_FALSE(countsRows(RunKind::Fill));
}

TEST(RowKinds, ProgressCountsTheRowsBeingCheckedApartFromThoseStillWaiting) {
  // Pending rows that carry a detail are being checked and are counted apart: of three Pending
  // rows, two go to checking and one stays in the Pending count beside Ready.
  const ProgressCounts counts = progressCounts({{RowStatus::Pending, {}, {}, "probing 10.0.0.5"},
                                                {RowStatus::Pending, {}, {}, ""},
                                                {RowStatus::Ready, {}, {}, ""},
                                                {RowStatus::Pending, {}, {}, "probing 10.0.0.6"}});
  EXPECT_EQ(counts.checking, 2u);
  EXPECT_EQ(counts.counts, (std::vector<std::pair<RowStatus, std::size_t>>{{RowStatus::Pending, 1}, {RowStatus::Ready, 1}}));
  // When no row is waiting, no zero Pending entry appears and the counts list is empty.
  EXPECT_TRUE(progressCounts({{RowStatus::Pending, {}, {}, "probing"}}).counts.empty()) << "no pending row waits";
}

// allRowsAre also accepts InPlace beside the goal status, rejects any other status, and holds for
// an empty list.
TEST(RowKinds, RowsAreAllDoneAtTheirGoalOrInPlace) {
  EXPECT_TRUE(allRowsAre({{RowStatus::Confirmed, {}, {}, ""}, {RowStatus::InPlace, {}, {}, ""}}, RowStatus::Confirmed));
  EXPECT_FALSE(allRowsAre({{RowStatus::Confirmed, {}, {}, ""}, {RowStatus::Written, {}, {}, ""}}, RowStatus::Confirmed));
  EXPECT_TRUE(allRowsAre({}, RowStatus::Ready));
}

}  // namespace
}  // namespace netvell::frontend
