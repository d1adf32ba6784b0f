/*
 * Checks the messages the commissioning window shows and when each counts as a problem. A plan's
 * end is worded from its end reason, whether any record was sent and whether a history write
 * failed. The same is checked for discovery answers, filled rows, a row's notes and a loaded plan,
 * each built from its counts and details.
 */
#include "frontend/commission_texts.h"

#include <gtest/gtest.h>

namespace netvell::frontend {
namespace {

using commission::PlanEnd;
using commission::RowOutcome;
using commission::RowStatus;

TEST(CommissionTexts, APlansEndSaysWhatStoppedItThenItsCounts) {
  struct Row {
    const char* name;
    PlanEnd end;
    bool recordSent;
    std::optional<std::string> historyFailure;
    StatusText said;
  };
  // Every result carries the detail "disk full", but only the JournalFailed and QueryFailed ends
  // quote it. QueryFailed alone drops the counts, names the adapter and is a problem. A Stopped
  // end is worded by whether a record was sent. A history failure is appended after the counts and
  // makes the message a problem.
  const std::vector<Row> rows = {
      {"finished", PlanEnd::Finished, true, std::nullopt, {"2 confirmed.", false}},
      {"declined", PlanEnd::Declined, false, std::nullopt, {"Not confirmed; nothing was written. 2 confirmed.", false}},
      {"stopped before records", PlanEnd::Stopped, false, std::nullopt,
       {"Stopped; nothing was written. 2 confirmed.", false}},
      {"stopped after records", PlanEnd::Stopped, true, std::nullopt,
       {"Stopped; every device that got its first record also got the second and its history line. 2 confirmed.",
        false}},
      {"history failed", PlanEnd::JournalFailed, true, std::nullopt,
       {"Stopped: the history could not be written (disk full), so no further device was written. 2 confirmed.",
        false}},
      {"query failed", PlanEnd::QueryFailed, false, std::nullopt,
       {"The discovery query could not be sent on LAN 1: disk full", true}},
      {"verification not kept", PlanEnd::Finished, true, "locked",
       {"2 confirmed. A verification could not be added to the history: locked", true}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    commission::PlanResult result;
    result.end = row.end;
    result.anyRecordSent = row.recordSent;
    result.detail = "disk full";
    // Two confirmed rows give the counts "2 confirmed."
    result.rows = {RowOutcome{RowStatus::Confirmed, {}, {}, ""}, RowOutcome{RowStatus::Confirmed, {}, {}, ""}};
    const StatusText said = planEnded(result, "LAN 1", row.historyFailure);
    EXPECT_EQ(said.text, row.said.text);
    EXPECT_EQ(said.problem, row.said.problem);
  }
}

TEST(CommissionTexts, ADiscoveryIsAProblemWhenNobodyAnsweredOrAnswersWereLost) {
  // No answer at all is a problem. So is a note about lost answers, even when 20 devices answered.
  EXPECT_EQ(discoveryAnswered(0, 0, "").text, "No device answered.");
  EXPECT_TRUE(discoveryAnswered(0, 0, "").problem);
  EXPECT_EQ(discoveryAnswered(20, 0, "").text, "20 devices answered.");
  EXPECT_FALSE(discoveryAnswered(20, 0, "").problem);
  EXPECT_TRUE(discoveryAnswered(20, 0, "3 answers were not kept.").problem);
  // Devices that cannot be written are counted after the answers and marked as conflicts.
  EXPECT_EQ(discoveryAnswered(3, 1, "").text, "3 devices answered; 1 cannot be written (marked conflict: see their detail).");
}

TEST(CommissionTexts, FilledRowsNameEachAddressPassedOver) {
  // 0x0A000005 is worded as 10.0.0.5. Each address passed over is named with its reason, and any
  // such address makes the message a problem.
  const StatusText said = rowsFilled(2, 0x0A000005u, {{0x0A000006u, "no answer to ARP"}});
  EXPECT_EQ(said.text, "2 rows filled from 10.0.0.5. 10.0.0.6 could not be checked (no answer to ARP); skipped.");
  EXPECT_TRUE(said.problem);
  EXPECT_FALSE(rowsFilled(2, 0x0A000005u, {}).problem);
}

TEST(CommissionTexts, ARowsNotesSayItsBrokenRulesThenItsDetail) {
  // The broken rules come before the detail after "Row n:". Only broken rules make the note a
  // problem; a detail alone does not.
  EXPECT_FALSE(rowNotes(3, {}, "").has_value()) << "nothing to say";
  const std::optional<StatusText> both = rowNotes(3, {"The mask is not contiguous."}, "not probed");
  ASSERT_TRUE(both);
  EXPECT_EQ(both->text, "Row 3: The mask is not contiguous. not probed");
  EXPECT_TRUE(both->problem);
  EXPECT_FALSE(rowNotes(3, {}, "answered from 10.0.0.9")->problem);
}

TEST(CommissionTexts, ALoadedPlanSaysWhatCouldNotBePlacedOrItsCountsThenItsNotes) {
  struct Row {
    const char* name;
    SheetPlan loaded;
    std::size_t invalid;
    StatusText said;
  };
  // The loaded plan's second member holds the lines that could not be placed, and its third holds
  // the notes. Invalid rows add a count and make the message a problem. Notes follow the counts on
  // new lines without being a problem. Unplaced lines replace the counts line and make it a
  // problem.
  for (const Row& row : {
           Row{"clean", {}, 0, {"20 rows loaded from site.csv."}},
           Row{"invalid rows", {}, 2, {"20 rows loaded from site.csv. 2 of them are invalid (their cells are marked).", true}},
           Row{"notes", {{}, {}, {"site.csv: colour is not a column"}}, 0,
               {"20 rows loaded from site.csv.\nsite.csv: colour is not a column"}},
           Row{"unplaced", {{}, {"site.csv line 4: cut short", "site.csv line 9: a quote"}, {"a note"}}, 0,
               {"site.csv line 4: cut short\nsite.csv line 9: a quote\na note", true}},
       }) {
    SCOPED_TRACE(row.name);
    const StatusText said = planLoaded(20, row.invalid, row.loaded, "site.csv");
    EXPECT_EQ(said.text, row.said.text);
    EXPECT_EQ(said.problem, row.said.problem);
  }
}

}  // namespace
}  // namespace netvell::frontend
