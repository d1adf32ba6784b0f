#include "commission/history_assignment_log.h"

#include <gtest/gtest.h>

#include "tests/fakes/fake_user.h"
#include "tests/unit/keyword/temp_folder.h"

namespace netvell::commission {
namespace {

AssignmentFacts facts(WorkerEnd end) {
  return {"LAN 1", "192.168.72.10", "Velmar R-2210-11", MacId{0x00, 0x20, 0x4A, 0x12, 0x34, 0x56}, "169.254.7.9",
          0xC0A848DF, 0xFFFFFF00, 0xC0A848FE, end};
}

TEST(HistoryAssignmentLog, EachEndHasItsOutcomeWord) {
  const std::pair<WorkerEnd, const char*> rows[] = {{WorkerEnd::Delivered, "delivered"},
                                                    {WorkerEnd::DeviceNotFound, "not-found"},
                                                    {WorkerEnd::Record0Failed, "record0-failed"},
                                                    {WorkerEnd::Record7Failed, "record7-failed"},
                                                    {WorkerEnd::NoJob, "no-job"}};
  for (const auto& [end, word] : rows) {
    SCOPED_TRACE(word);
    EXPECT_EQ(assignmentOutcomeWord(end), word);
  }
}

TEST(HistoryAssignmentLog, WritesOneLineWithTheFactsAndShowsNothing) {
  testing::TempFolder temp;
  testing::FakeMessageBoxes boxes;
  const std::string file = temp.path("state/netvell/history.jsonl");
  HistoryAssignmentLog log(file, "netvell", boxes);
  log.record(facts(WorkerEnd::Delivered));
  AssignmentFacts broadcast = facts(WorkerEnd::Record7Failed);
  broadcast.mac.reset();
  broadcast.foundAt = "255.255.255.255";
  log.record(broadcast);

  const HistoryFile history = readHistory(file);
  ASSERT_EQ(history.entries.size(), 2u);
  const HistoryEntry& entry = history.entries[0];
  EXPECT_EQ(entry.program, "netvell");
  EXPECT_EQ(entry.time.size(), 20u);
  EXPECT_FALSE(entry.user.empty());
  EXPECT_EQ(entry.adapterName, "LAN 1");
  EXPECT_EQ(entry.adapterAddress, "192.168.72.10");
  EXPECT_EQ(entry.model, "Velmar R-2210-11");
  EXPECT_EQ(entry.mac, "00-20-4A-12-34-56");
  EXPECT_EQ(entry.foundAt, "169.254.7.9");
  EXPECT_EQ(entry.ip, "192.168.72.223");
  EXPECT_EQ(entry.mask, "255.255.255.0");
  EXPECT_EQ(entry.gateway, "192.168.72.254");
  EXPECT_EQ(entry.outcome, "delivered");
  EXPECT_EQ(entry.verification, "off");
  EXPECT_EQ(history.entries[1].mac, "");
  EXPECT_EQ(history.entries[1].foundAt, "255.255.255.255");
  EXPECT_EQ(history.entries[1].outcome, "record7-failed");
  EXPECT_TRUE(boxes.shown().empty());
}

TEST(HistoryAssignmentLog, AFailureToWriteIsAWarningBoxWithTheReason) {
  testing::TempFolder temp;
  temp.write("plain", "");
  testing::FakeMessageBoxes boxes;
  HistoryAssignmentLog(temp.path("plain/history.jsonl"), "netvell-cli", boxes).record(facts(WorkerEnd::Delivered));
  ASSERT_EQ(boxes.shown().size(), 1u);
  const auto shown = boxes.shown().at(0);
  EXPECT_EQ(shown.type, BoxType::Warning);
  EXPECT_EQ(shown.text.rfind("The history could not be written: ", 0), 0u) << shown.text;
  EXPECT_NE(shown.text.find(temp.path("plain/history.jsonl")), std::string::npos) << shown.text;
  EXPECT_NE(shown.text.find("Not a directory"), std::string::npos) << shown.text;
}

// Each assignment of the desktop program is a run of its own; the command line's log puts its
// one assignment under the run it was given, pending when its verification follows.
TEST(HistoryAssignmentLog, LinesCarryARunIdAndSayPendingOnlyForADeliveryToBeVerified) {
  testing::TempFolder temp;
  testing::FakeMessageBoxes boxes;
  const std::string file = temp.path("history.jsonl");
  HistoryAssignmentLog single(file, "netvell", boxes);
  single.record(facts(WorkerEnd::Delivered));
  single.record(facts(WorkerEnd::Delivered));
  HistoryAssignmentLog(file, "netvell-cli", boxes, "20261217T160409Z-3f9a1c", true).record(facts(WorkerEnd::Delivered));
  // Nothing is verified after a failure.
  HistoryAssignmentLog(file, "netvell-cli", boxes, "20261217T160410Z-000001", true).record(facts(WorkerEnd::Record7Failed));

  const HistoryFile history = readHistory(file);
  ASSERT_EQ(history.entries.size(), 4u);
  EXPECT_FALSE(history.entries[0].run.empty());
  EXPECT_NE(history.entries[0].run, history.entries[1].run);
  EXPECT_EQ(history.entries[1].verification, "off");
  EXPECT_EQ(history.entries[2].run, "20261217T160409Z-3f9a1c");
  EXPECT_EQ(history.entries[2].verification, "pending");
  EXPECT_EQ(history.entries[3].outcome, "record7-failed");
  EXPECT_EQ(history.entries[3].verification, "off");
}

}  // namespace
}  // namespace netvell::commission
