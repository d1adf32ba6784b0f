#include "commission/run_history.h"

#include <gtest/gtest.h>

#include <regex>

#include "commission/run_id.h"

namespace netvell::commission {
namespace {

ParsedPlan fourRows() {
  return checkPlanRows({
      {1, {"a", "Velmar K-3320-11", "00-20-4A-00-00-01", "10.0.1.10", "255.255.255.0", "10.0.1.1"}},
      {2, {"b", "Velmar K-3320-11", "00-20-4A-00-00-02", "10.0.1.11", "255.255.255.0", "0.0.0.0"}},
      {3, {"c", "Velmar K-3320-11", "00-20-4A-00-00-03", "10.0.1.12", "255.255.255.0", "10.0.1.1"}},
      {4, {"d", "Velmar K-3320-11", "00-20-4A-00-00-04", "10.0.1.13", "255.255.255.0", "10.0.1.1"}},
  });
}

TEST(RunHistory, OneEntryPerRowWhoseRecordsWentOut) {
  const ParsedPlan plan = fourRows();
  ASSERT_TRUE(plan.problems.empty());
  const std::vector<RowOutcome> outcomes = {{RowStatus::Confirmed, "10.0.1.50", {}, {}},
                                            {RowStatus::NotFound, {}, {}, {}},
                                            {RowStatus::Written, "10.0.1.52", {}, {}},
                                            {RowStatus::NotSeen, "10.0.1.53", {}, {}}};
  const std::vector<HistoryEntry> entries = runHistoryEntries(plan.rows, outcomes, {"LAN 1", "10.0.1.2"}, "netvell", true);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].mac, "00-20-4A-00-00-01");
  EXPECT_EQ(entries[0].foundAt, "10.0.1.50");
  EXPECT_EQ(entries[0].ip, "10.0.1.10");
  EXPECT_EQ(entries[0].gateway, "10.0.1.1");
  EXPECT_EQ(entries[0].adapterName, "LAN 1");
  EXPECT_EQ(entries[0].adapterAddress, "10.0.1.2");
  EXPECT_EQ(entries[0].program, "netvell");
  // What verification found, where it looked; "off" for a row only written.
  EXPECT_EQ((std::vector<std::string>{entries[0].verification, entries[1].verification, entries[2].verification}),
            (std::vector<std::string>{"confirmed", "off", "not-seen"}));
  EXPECT_EQ(entries[1].outcome, "written");

  const std::vector<HistoryEntry> unverified = runHistoryEntries(plan.rows, outcomes, {"LAN 1", "10.0.1.2"}, "netvell", false);
  for (const HistoryEntry& entry : unverified) EXPECT_EQ(entry.verification, "off");
}

// A wave's lines go out as its records do, under the run's id; the verification adds a line
// of its own per device, and the history reads one entry per device with the verification.
TEST(RunHistory, AWavesLinesAndTheirVerificationsReadAsOneEntryPerDevice) {
  const ParsedPlan plan = fourRows();
  ASSERT_TRUE(plan.problems.empty());
  const std::string run = "20261217T160409Z-3f9a1c";
  const std::vector<RowOutcome> written = {{RowStatus::Written, "10.0.1.50", {}, {}},
                                           {RowStatus::WriteFailed, "10.0.1.51", {}, "Setup-Record0 could not be sent"},
                                           {RowStatus::Written, "10.0.1.52", {}, {}},
                                           {RowStatus::Written, "10.0.1.53", {}, {}}};
  const std::vector<HistoryEntry> entries =
      writtenHistoryEntries(plan.rows, written, {"LAN 1", "10.0.1.2"}, "netvell-cli", run, true);
  ASSERT_EQ(entries.size(), 3u);
  for (const HistoryEntry& entry : entries) {
    EXPECT_EQ(entry.run, run);
    EXPECT_EQ(entry.outcome, "written");
    EXPECT_EQ(entry.verification, "pending");
  }
  EXPECT_EQ(entries[1].mac, "00-20-4A-00-00-03");
  EXPECT_EQ(entries[1].foundAt, "10.0.1.52");
  EXPECT_EQ(writtenHistoryEntries(plan.rows, written, {"LAN 1", "10.0.1.2"}, "netvell-cli", run, false)[0].verification,
            "off");

  std::vector<RowOutcome> verified = written;
  verified[0].status = RowStatus::Confirmed;
  verified[2].status = RowStatus::NotSeen;
  // Row 4 stays written: the run was stopped before its device was seen.
  std::string text;
  for (const HistoryEntry& entry : entries) text += historyLine(entry) + "\n";
  for (const HistoryVerification& line : verificationHistoryLines(plan.rows, verified, run)) {
    EXPECT_EQ(line.run, run);
    text += historyLine(line) + "\n";
  }
  const HistoryFile history = historyFromText(text);
  EXPECT_TRUE(history.badLines.empty());
  EXPECT_TRUE(history.unmatchedLines.empty());
  ASSERT_EQ(history.entries.size(), 3u);
  EXPECT_EQ((std::vector<std::string>{history.entries[0].verification, history.entries[1].verification,
                                      history.entries[2].verification}),
            (std::vector<std::string>{"confirmed", "not-seen", "off"}));
}

TEST(RunHistory, RunIdsSayWhenTheyStartedAndStayApart) {
  const std::string id = newRunId();
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9]{8}T[0-9]{6}Z-[0-9a-f]{6}"))) << id;
  EXPECT_NE(newRunId(), newRunId());
}

}  // namespace
}  // namespace netvell::commission
