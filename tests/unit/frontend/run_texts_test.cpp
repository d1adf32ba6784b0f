/*
 * Checks the texts a run shows: the write question and rewrite offer, the confirmation naming the
 * adapter, count and address range, the load messages, the end-of-run summary, and the note chosen
 * for how a run ended.
 */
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
  // Ready consent counts the two Ready rows, ReadyAndInPlace adds the one InPlace row, and
  // Declined counts none; the NotFound row counts in none of them.
  EXPECT_EQ(rowsToWrite(checked, WriteConsent::Ready), 2u);
  EXPECT_EQ(rowsToWrite(checked, WriteConsent::ReadyAndInPlace), 3u);
  EXPECT_EQ(rowsToWrite(checked, WriteConsent::Declined), 0u);
  EXPECT_EQ(writeQuestionText(rowsToWrite(checked, WriteConsent::Ready), checked.size(), "LAN 1"),
            "Write new settings into 2 of 4 devices on LAN 1?");
  // The offer names the count of in-place devices and is empty when there are none.
  EXPECT_EQ(rewriteOfferText(1), "Also rewrite the 1 devices already at their address (for a new mask or gateway)");
  EXPECT_EQ(rewriteOfferText(0), "") << "nothing to offer";
}

TEST(RunTexts, TheWriteConfirmationNamesTheAdapterTheCountAndTheAddresses) {
  const commission::ParsedPlan plan = commission::parsePlan(
      "label,model,mac,ip,mask,gateway\n"
      ",Velmar K-3320-11,00-20-4A-00-00-01,10.77.1.79,255.255.255.0,10.77.1.254\n"
      ",Velmar K-3320-11,00-20-4A-00-00-02,10.77.1.60,255.255.255.0,10.77.1.254\n"
      ",Velmar K-3320-11,00-20-4A-00-00-03,10.77.1.70,255.255.0.0,0.0.0.0\n");
  ASSERT_TRUE(plan.problems.empty());
  const RowOutcome ready{RowStatus::Ready, {}, {}, ""};
  const RowOutcome gone{RowStatus::NotFound, {}, {}, ""};
  // Rows 0 and 1 are ready. Their addresses show as lowest to highest, .60 to .79, whatever their
  // order in the plan, and their shared mask and gateway are named once.
  EXPECT_EQ(writeConfirmationText(plan.rows, {ready, ready, gone}, "eth1"),
            "Write 2 devices on eth1: 10.77.1.60 \u2013 10.77.1.79 / 255.255.255.0, gateway 10.77.1.254? "
            "The other 1 row is not written; their status says why.");
  // Rows 1 and 2 differ both in mask and in gateway, so each is given as several.
  EXPECT_EQ(writeConfirmationText(plan.rows, {gone, ready, ready}, "eth1"),
            "Write 2 devices on eth1: 10.77.1.60 \u2013 10.77.1.70 / several masks, several gateways? "
            "The other 1 row is not written; their status says why.");
  EXPECT_EQ(writeConfirmationText(plan.rows, {gone, gone, ready}, "eth1"),
            "Write 1 device on eth1: 10.77.1.70 / 255.255.0.0, no gateway? The other 2 rows are not written; their "
            "status says why.");
  // When nothing is ready, the question names no device and the closing sentence says that no row
  // is ready.
  EXPECT_EQ(writeConfirmationText(plan.rows, {gone, gone, gone}, "eth1"),
            "Write no device on eth1? No row is ready; their status says why.")
      << "the devices in place are offered beside it";
  // When every row is ready, no closing sentence follows.
  EXPECT_EQ(writeConfirmationText({plan.rows[0]}, {ready}, "eth1"),
            "Write 1 device on eth1: 10.77.1.79 / 255.255.255.0, gateway 10.77.1.254?");
}

TEST(RunTexts, LoadAsksBeforeReplacingChangesAndCountsTheInvalidRows) {
  EXPECT_EQ(replaceQuestionText("site.csv"),
            "The table has changes that are not saved. Replace its rows with the plan of site.csv?");
  EXPECT_EQ(loadedText(20, 0, "site.csv"), "20 rows loaded from site.csv.");
  // One invalid row takes "is" and more take "are"; zero invalid rows add no sentence.
  EXPECT_EQ(loadedText(20, 1, "site.csv"), "20 rows loaded from site.csv. 1 of them is invalid (their cells are marked).");
  EXPECT_EQ(loadedText(20, 3, "site.csv"), "20 rows loaded from site.csv. 3 of them are invalid (their cells are marked).");
  const commission::ParsedPlan plan = commission::parsePlan(
      "label,model,mac,ip,mask,gateway\n"
      ",Velmar K-3320-11,00-20-4A-00-00-01,10.77.1.60,255.255.255.0,10.77.1.254\n"
      ",Velmar K-3320-11,00-20-4A-00-00-01,10.77.1.61,255.255.255.0,10.77.1.254\n"
      ",Velmar Q,00-20-4A-00-00-03,10.77.1.62,255.255.255.0,10.77.1.254\n"
      ",Velmar K-3320-11,00-20-4A-00-00-04,10.77.1.63,255.255.255.0,10.77.1.254\n");
  // The duplicate MAC-ID marks both of its rows and the unknown model marks a third; the fourth
  // row is valid.
  EXPECT_EQ(invalidRows(plan), 3u) << "two rows share a MAC-ID, one has an unknown model";
}

TEST(RunTexts, SummaryCountsByStatusInTheirOrder) {
  // Durations show in seconds to one decimal, so 40 ms reads 0.0 s and 61240 ms reads 61.2 s.
  EXPECT_EQ(runSummaryText({{RowStatus::Confirmed, {}, {}, ""}}, std::chrono::milliseconds(40)),
            "1 row in 0.0 s: 1 confirmed");
  const std::vector<RowOutcome> three = {
      {RowStatus::NotSeen, {}, {}, ""}, {RowStatus::Confirmed, {}, {}, ""}, {RowStatus::Confirmed, {}, {}, ""}};
  // Counts follow the statuses' own order, not the rows', so confirmed comes before not-seen; the
  // summary appends the same count list after its colon.
  EXPECT_EQ(runSummaryText(three, std::chrono::milliseconds(61240)), "3 rows in 61.2 s: 2 confirmed, 1 not-seen");
  EXPECT_EQ(statusCountsText(three), "2 confirmed, 1 not-seen");
  // With no rows, the summary has no colon and no counts.
  EXPECT_EQ(runSummaryText({}, std::chrono::milliseconds(0)), "0 rows in 0.0 s");
}

TEST(RunTexts, ARunsEndSaysWhetherAnyRecordWentOut) {
  // Builds a PlanResult with only its end and its record-sent flag set.
  const auto note = [](PlanEnd end, bool sent) {
    commission::PlanResult result;
    result.end = end;
    result.anyRecordSent = sent;
    return runEndNote(result);
  };
  EXPECT_EQ(note(PlanEnd::Finished, true), RunEndNote::None);
  EXPECT_EQ(note(PlanEnd::QueryFailed, false), RunEndNote::QueryFailed);
  EXPECT_EQ(note(PlanEnd::Declined, false), RunEndNote::Declined);
  // A stopped run's note depends on whether any record went out before the stop.
  EXPECT_EQ(note(PlanEnd::Stopped, true), RunEndNote::StoppedAfterRecords);
  EXPECT_EQ(note(PlanEnd::Stopped, false), RunEndNote::StoppedBeforeRecords);
  EXPECT_EQ(note(PlanEnd::JournalFailed, true), RunEndNote::HistoryFailed);
}

}  // namespace
}  // namespace netvell::frontend
