/*
 * Checks how HistoryAssignmentLog turns the facts of one finished assignment into a history entry.
 * Each record call appends one line to the store, filling user, host and time from the RunContext
 * and the program name from the constructor. A failed append is shown as a warning box, and
 * nothing is shown on success. The outcome word comes from assignmentOutcomeWord. The run id and
 * verification field depend on whether the log was handed a run of its own.
 */
#include "commission/history_assignment_log.h"

#include <gtest/gtest.h>

#include "tests/fakes/fake_history_store.h"
#include "tests/fakes/fake_user.h"

namespace netvell::commission {
namespace {

// Facts in constructor order: adapter name and address, model, MAC id, the address the device was
// found at, then the new address, mask and gateway as numbers. The expectations below show
// 0xC0A848DF written as 192.168.72.223.
AssignmentFacts facts(WorkerEnd end) {
  return {"LAN 1", "192.168.72.10", "Velmar R-2210-11", MacId{0x00, 0x20, 0x4A, 0x12, 0x34, 0x56}, "169.254.7.9",
          0xC0A848DF, 0xFFFFFF00, 0xC0A848FE, end};
}

// A fixed context of user ada on host bench, with a clock pinned to one instant, so the time and
// the run id prefix are predictable.
const RunContext kContext{"ada", "bench", [] {
                            return std::chrono::sys_days{std::chrono::December / 17 / 2026} + std::chrono::hours(8) +
                                   std::chrono::minutes(30);
                          }};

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
  testing::FakeHistoryStore store;
  testing::FakeMessageBoxes boxes;
  HistoryAssignmentLog log(store, kContext, "netvell", boxes);
  log.record(facts(WorkerEnd::Delivered));
  AssignmentFacts broadcast = facts(WorkerEnd::Record7Failed);
  // A broadcast find has no MAC id: the entry keeps an empty mac, while foundAt carries the
  // broadcast address.
  broadcast.mac.reset();
  broadcast.foundAt = "255.255.255.255";
  log.record(broadcast);

  EXPECT_EQ(store.appends(), 2u) << "each assignment is kept as it ends";
  const HistoryFile history = store.read();
  ASSERT_EQ(history.entries.size(), 2u);
  const HistoryEntry& entry = history.entries[0];
  EXPECT_EQ(entry.program, "netvell");
  EXPECT_EQ(entry.time, "2026-12-17T08:30:00Z");
  EXPECT_EQ(entry.user, "ada");
  EXPECT_EQ(entry.host, "bench");
  EXPECT_EQ(entry.adapterName, "LAN 1");
  EXPECT_EQ(entry.adapterAddress, "192.168.72.10");
  EXPECT_EQ(entry.model, "Velmar R-2210-11");
  // The six MAC bytes are written as upper-case hex pairs joined by dashes.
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
  testing::FakeHistoryStore store;
  store.failWith("cannot open /state/plain/history.jsonl: Not a directory");
  testing::FakeMessageBoxes boxes;
  // The temporary log lives until the end of this statement, which is long enough for record to
  // try the write and show its box.
  HistoryAssignmentLog(store, kContext, "netvell-cli", boxes).record(facts(WorkerEnd::Delivered));
  EXPECT_EQ(boxes.shown(),
            (std::vector<testing::FakeMessageBoxes::Shown>{
                {"The history could not be written: cannot open /state/plain/history.jsonl: Not a directory",
                 BoxType::Warning}}));
}

// Each assignment of the desktop program is a run of its own; the command line's log puts its
// one assignment under the run it was given, pending when its verification follows.
TEST(HistoryAssignmentLog, LinesCarryARunIdAndSayPendingOnlyForADeliveryToBeVerified) {
  testing::FakeHistoryStore store;
  testing::FakeMessageBoxes boxes;
  // Constructed without a run id, the log gives each record a fresh run id that starts with the
  // context's time, so the two deliveries below get different runs.
  HistoryAssignmentLog single(store, kContext, "netvell", boxes);
  single.record(facts(WorkerEnd::Delivered));
  single.record(facts(WorkerEnd::Delivered));
  // The fifth argument is the run every line of this log goes under. With the sixth argument true,
  // a delivery is written with verification pending, while a failure below still gets off.
  HistoryAssignmentLog(store, kContext, "netvell-cli", boxes, "20261217T160409Z-3f9a1c", true)
      .record(facts(WorkerEnd::Delivered));
  // Nothing is verified after a failure.
  HistoryAssignmentLog(store, kContext, "netvell-cli", boxes, "20261217T160410Z-000001", true)
      .record(facts(WorkerEnd::Record7Failed));

  const HistoryFile history = store.read();
  ASSERT_EQ(history.entries.size(), 4u);
  EXPECT_FALSE(history.entries[0].run.empty());
  EXPECT_EQ(history.entries[0].run.substr(0, 17), "20261217T083000Z-") << "the run id is of the context's time";
  EXPECT_NE(history.entries[0].run, history.entries[1].run);
  EXPECT_EQ(history.entries[1].verification, "off");
  EXPECT_EQ(history.entries[2].run, "20261217T160409Z-3f9a1c");
  EXPECT_EQ(history.entries[2].verification, "pending");
  EXPECT_EQ(history.entries[3].outcome, "record7-failed");
  EXPECT_EQ(history.entries[3].verification, "off");
}

}  // namespace
}  // namespace netvell::commission
