#include "commission/run_history.h"

#include <gtest/gtest.h>

namespace netvell::commission {
namespace {

TEST(RunHistory, OneEntryPerRowWhoseRecordsWentOut) {
  const ParsedPlan plan = checkPlanRows({
      {1, {"a", "Velmar K-3320-11", "00-20-4A-00-00-01", "10.0.1.10", "255.255.255.0", "10.0.1.1"}},
      {2, {"b", "Velmar K-3320-11", "00-20-4A-00-00-02", "10.0.1.11", "255.255.255.0", "0.0.0.0"}},
      {3, {"c", "Velmar K-3320-11", "00-20-4A-00-00-03", "10.0.1.12", "255.255.255.0", "10.0.1.1"}},
      {4, {"d", "Velmar K-3320-11", "00-20-4A-00-00-04", "10.0.1.13", "255.255.255.0", "10.0.1.1"}},
  });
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

}  // namespace
}  // namespace netvell::commission
