/*
 * Checks that a wave's written rows become history entries sharing one run id and the time from
 * the context's clock, and that verification results go out as separate lines. Rows that failed
 * outright leave no entry, while a row that sent only Setup-Record0 is kept with the outcome
 * record7-failed. Reading the combined text back joins each device's entry with its verification.
 * Run ids are also checked to begin with the context's time and to differ from call to call.
 */
#include "commission/run_history.h"

#include <gtest/gtest.h>

#include <regex>

#include "commission/run_id.h"

namespace netvell::commission {
namespace {

// The clock always returns the same instant, so every entry's time and every new run id can be
// compared as one fixed text.
const RunContext kContext{"ada", "bench", [] {
                            return std::chrono::sys_days{std::chrono::December / 17 / 2026} + std::chrono::hours(16) +
                                   std::chrono::minutes(4) + std::chrono::seconds(9);
                          }};

ParsedPlan fourRows() {
  return checkPlanRows({
      {1, {"a", "Velmar K-3320-11", "00-20-4A-00-00-01", "10.0.1.10", "255.255.255.0", "10.0.1.1"}},
      {2, {"b", "Velmar K-3320-11", "00-20-4A-00-00-02", "10.0.1.11", "255.255.255.0", "0.0.0.0"}},
      {3, {"c", "Velmar K-3320-11", "00-20-4A-00-00-03", "10.0.1.12", "255.255.255.0", "10.0.1.1"}},
      {4, {"d", "Velmar K-3320-11", "00-20-4A-00-00-04", "10.0.1.13", "255.255.255.0", "10.0.1.1"}},
  });
}

// A wave's lines go out as its records do, under the run's id; the verification adds a line
// of its own per device, and the history reads one entry per device with the verification.
TEST(RunHistory, AWavesLinesAndTheirVerificationsReadAsOneEntryPerDevice) {
  const ParsedPlan plan = fourRows();
  ASSERT_TRUE(plan.problems.empty());
  // The run id is passed in rather than made, so each entry can be compared with it exactly.
  const std::string run = "20261217T160409Z-3f9a1c";
  // Outcomes line up with the plan rows by index; row 2 fails to write, so only three entries are
  // expected from this list.
  const std::vector<RowOutcome> written = {{RowStatus::Written, "10.0.1.50", {}, {}},
                                           {RowStatus::WriteFailed, "10.0.1.51", {}, "Setup-Record0 could not be sent"},
                                           {RowStatus::Written, "10.0.1.52", {}, {}},
                                           {RowStatus::Written, "10.0.1.53", {}, {}}};
  std::vector<RowOutcome> halfWritten = written;
  // The record0Only flag turns the failed row into a partial write, which still belongs in the
  // history.
  halfWritten[1].record0Only = true;  // Setup-Record0 went out, Setup-Record7 did not
  const std::vector<HistoryEntry> entries =
      writtenHistoryEntries(kContext, plan.rows, written, {"LAN 1", "10.0.1.2"}, "netvell-cli", run, true);
  // Three, not four: the WriteFailed row without record0Only yields no entry.
  ASSERT_EQ(entries.size(), 3u);
  for (const HistoryEntry& entry : entries) {
    EXPECT_EQ(entry.run, run);
    EXPECT_EQ(entry.time, "2026-12-17T16:04:09Z");
    EXPECT_EQ(entry.user, "ada");
    EXPECT_EQ(entry.host, "bench");
    EXPECT_EQ(entry.outcome, "written");
    // Pending because the final true asks for verification; with false the verification is off, as
    // checked below.
    EXPECT_EQ(entry.verification, "pending");
  }
  const std::vector<HistoryEntry> withHalf =
      writtenHistoryEntries(kContext, plan.rows, halfWritten, {"LAN 1", "10.0.1.2"}, "netvell-cli", run, true);
  ASSERT_EQ(withHalf.size(), 4u) << "a device with Setup-Record0 alone is in the history too";
  // The half-written device is recorded, but with no verification pending even though verification
  // was asked for.
  EXPECT_EQ(withHalf[1].outcome, "record7-failed");
  EXPECT_EQ(withHalf[1].verification, "off");
  // Verification lines come only for the three fully written rows.
  EXPECT_TRUE(verificationHistoryLines(kContext, plan.rows, halfWritten, run).size() == 3u);
  // The entries skip the failed row, so index 1 is plan row c, found at its outcome's address.
  EXPECT_EQ(entries[1].mac, "00-20-4A-00-00-03");
  EXPECT_EQ(entries[1].foundAt, "10.0.1.52");
  EXPECT_EQ(
      writtenHistoryEntries(kContext, plan.rows, written, {"LAN 1", "10.0.1.2"}, "netvell-cli", run, false)[0].verification,
      "off");

  // Row 1 is confirmed and row 3 not seen; the WriteFailed row 2 stays as it was.
  std::vector<RowOutcome> verified = written;
  verified[0].status = RowStatus::Confirmed;
  verified[2].status = RowStatus::NotSeen;
  // Row 4 stays written: the run was stopped before its device was seen.
  std::string text;
  // Entries go first and verification lines after, each ending in a newline, as a history file
  // would hold them.
  for (const HistoryEntry& entry : entries) text += historyLine(entry) + "\n";
  for (const HistoryVerification& line : verificationHistoryLines(kContext, plan.rows, verified, run)) {
    EXPECT_EQ(line.run, run);
    EXPECT_EQ(line.time, "2026-12-17T16:04:09Z");
    text += historyLine(line) + "\n";
  }
  // No line is left unreadable or unmatched, so each verification line found its entry.
  const HistoryFile history = historyFromText(text);
  EXPECT_TRUE(history.badLines.empty());
  EXPECT_TRUE(history.unmatchedLines.empty());
  ASSERT_EQ(history.entries.size(), 3u);
  // The order follows the entries (rows 1, 3 and 4), and the stopped row 4 reads back as off.
  EXPECT_EQ((std::vector<std::string>{history.entries[0].verification, history.entries[1].verification,
                                      history.entries[2].verification}),
            (std::vector<std::string>{"confirmed", "not-seen", "off"}));
}

TEST(RunHistory, RunIdsSayWhenTheyStartedAndStayApart) {
  const std::string id = newRunId(kContext);
  // The id is the context's time as compact UTC text, a hyphen, then six lowercase hex digits.
  EXPECT_TRUE(std::regex_match(id, std::regex("20261217T160409Z-[0-9a-f]{6}"))) << id;
  // Two ids from the same second differ only in their random part.
  EXPECT_NE(newRunId(kContext), newRunId(kContext));
}

}  // namespace
}  // namespace netvell::commission
