#include "frontend/run_texts.h"

#include <gtest/gtest.h>

namespace netvell::frontend {
namespace {

using commission::PlanEnd;
using commission::RowOutcome;
using commission::RowStatus;
using commission::WriteConsent;

TEST(RunTexts, TheWriteQuestionCountsTheRowsTheAnswerWouldWrite) {
  const std::vector<RowOutcome> checked = {{RowStatus::Ready, {}, {}, ""},
                                           {RowStatus::InPlace, {}, {}, ""},
                                           {RowStatus::Ready, {}, {}, ""},
                                           {RowStatus::NotFound, {}, {}, ""}};
  EXPECT_EQ(rowsToWrite(checked, WriteConsent::Ready), 2u);
  EXPECT_EQ(rowsToWrite(checked, WriteConsent::ReadyAndInPlace), 3u);
  EXPECT_EQ(rowsToWrite(checked, WriteConsent::Declined), 0u);
  EXPECT_EQ(writeQuestionText(rowsToWrite(checked, WriteConsent::Ready), checked.size(), "LAN 1"),
            "Write new settings into 2 of 4 devices on LAN 1?");
  EXPECT_EQ(rewriteOfferText(1), "Also rewrite the 1 devices already at their address (for a new mask or gateway)");
  EXPECT_EQ(rewriteOfferText(0), "") << "nothing to offer";
}

TEST(RunTexts, SummaryCountsByStatusInTheirOrder) {
  EXPECT_EQ(runSummaryText({{RowStatus::Confirmed, {}, {}, ""}}, std::chrono::milliseconds(40)),
            "1 row in 0.0 s: 1 confirmed");
  const std::vector<RowOutcome> three = {
      {RowStatus::NotSeen, {}, {}, ""}, {RowStatus::Confirmed, {}, {}, ""}, {RowStatus::Confirmed, {}, {}, ""}};
  EXPECT_EQ(runSummaryText(three, std::chrono::milliseconds(61240)), "3 rows in 61.2 s: 2 confirmed, 1 not-seen");
  EXPECT_EQ(statusCountsText(three), "2 confirmed, 1 not-seen");
  EXPECT_EQ(runSummaryText({}, std::chrono::milliseconds(0)), "0 rows in 0.0 s");
}

TEST(RunTexts, ARunsEndSaysWhetherAnyRecordWentOut) {
  const auto note = [](PlanEnd end, bool sent) {
    commission::PlanResult result;
    result.end = end;
    result.anyRecordSent = sent;
    return runEndNote(result);
  };
  EXPECT_EQ(note(PlanEnd::Finished, true), RunEndNote::None);
  EXPECT_EQ(note(PlanEnd::QueryFailed, false), RunEndNote::QueryFailed);
  EXPECT_EQ(note(PlanEnd::Declined, false), RunEndNote::Declined);
  EXPECT_EQ(note(PlanEnd::Stopped, true), RunEndNote::StoppedAfterRecords);
  EXPECT_EQ(note(PlanEnd::Stopped, false), RunEndNote::StoppedBeforeRecords);
  EXPECT_EQ(note(PlanEnd::JournalFailed, true), RunEndNote::HistoryFailed);
}

}  // namespace
}  // namespace netvell::frontend
