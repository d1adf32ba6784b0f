/*
 * Runs SetupWorker, WorkerRun and DetachedWorkerLauncher against LinkFixture's fakes and compares
 * three things per run: the returned WorkerEnd, the journal, and the datagrams the fake socket
 * layer recorded. The journal records sleeps, progress positions and boxes in order. WorkerFixture
 * selects the test adapter and builds kMac's job before each case. Each row in kWorkerRows
 * arranges replies, socket results and clock hooks keyed to a sleep's position in the worker's
 * sequence. Both the SetupWorker test and the WorkerRun test replay the same rows.
 */
#include "assign/setup_worker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "assign/setup_records.h"
#include "tests/fakes/recording_assignment_log.h"
#include "tests/unit/assign/link_fixture.h"

namespace netvell::testing {
namespace {

constexpr MacId kMac = {0x00, 0x20, 0x4A, 0x12, 0x34, 0x56};
constexpr MacId kOtherMac = {0x00, 0x20, 0x4A, 0x65, 0x43, 0x21};

struct WorkerFixture : LinkFixture {
  // Built once per fixture; the launcher test overwrites it while a worker runs to show the worker
  // kept its own copy.
  SetupJob job = makeJob(kMac);
  WorkerFixture() { useTestAdapter(); }
  WorkerPorts ports() { return WorkerPorts{shared, boxes, clock}; }
};

// One datagram as the fake socket layer saw it: length and destination.
struct Datagram {
  std::size_t length;
  std::string destination;
  bool operator==(const Datagram&) const = default;
};

// Reduces each sent datagram to its length and dotted destination so rows can be written as {124,
// address}; payload bytes are checked in SendsTheJobsRecordsToTheDevicePort.
std::vector<Datagram> datagrams(const FakeSocketLayer& sockets) {
  std::vector<Datagram> result;
  for (const auto& sent : sockets.sent()) {
    result.push_back(Datagram{sent.bytes.size(), inetNtoa(sent.destination)});
  }
  return result;
}

// gtest finds this by argument-dependent lookup and uses it to print a Datagram in failure
// messages.
void PrintTo(const Datagram& datagram, std::ostream* out) {
  *out << datagram.length << " bytes to " << datagram.destination;
}

// The 2001 ms wait for answers, then 80 once Setup-Record0 is through and 100 once Setup-Record7
// is through, each after a 500 ms pause. Then the success box, and 0 as the last position.
const std::vector<std::string> kDelivered = {
    "sleep 2001", "sleep 500", "80", "sleep 500", "100", "information: Settings well done!", "0"};
// After the wait nothing is paused or sent; only the warning and the reset to 0 follow.
const std::vector<std::string> kNotFound = {"sleep 2001", "warning: Device Not Found!", "0"};
const std::vector<std::string> kRecord0Failed = {"sleep 2001", "sleep 500",
                                                 "warning: Setup-Record0 send failed!", "0"};
const std::vector<std::string> kRecord7Failed = {
    "sleep 2001", "sleep 500", "80", "sleep 500", "warning: Setup-Record7 send failed!", "0"};

struct WorkerRow {
  const char* name;
  std::function<void(WorkerFixture&)> arrange;
  WorkerEnd end;
  std::vector<std::string> journal;
  std::vector<Datagram> sent;
};

// Makes the sends after the first one report `result` (negative: rejected).
std::function<void(WorkerFixture&)> secondSendGives(long result) {
  // The clock hook captures the fixture by reference, so it must fire inside the worker call while
  // the fixture is alive.
  return [result](WorkerFixture& f) {
    f.addReply(kMac, "192.168.72.50");
    f.clock.afterSleep(2, [&f, result] { f.sockets.sendResult = result; });  // the pause after Setup-Record0
  };
}

const Datagram kRecord0To50{124, "192.168.72.50"};
const Datagram kRecord7To50{130, "192.168.72.50"};

// Each row is replayed by two tests, so its journal must hold only what the worker itself shows;
// recording the run adds nothing.
const WorkerRow kWorkerRows[] = {
    {"found_and_delivered", [](WorkerFixture& f) { f.addReply(kMac, "192.168.72.50"); }, WorkerEnd::Delivered,
     kDelivered, {kRecord0To50, kRecord7To50}},
    {"earlier_of_two_entries_with_the_mac_wins_and_the_other_is_said",
     [](WorkerFixture& f) {
       // The kOtherMac reply is skipped. kMac answered four times from three addresses: .50 comes
       // first and its repeat is merged, so the warning names three addresses and the records go
       // to .50.
       f.addReply(kOtherMac, "192.168.72.60");
       f.addReply(kMac, "192.168.72.50");
       f.addReply(kMac, "192.168.72.51");
       f.addReply(kMac, "192.168.72.50");
       f.addReply(kMac, "192.168.72.52");
     },
     WorkerEnd::Delivered,
     {"sleep 2001",
      "other answers: 00-20-4A-12-34-56 answered from 192.168.72.50, 192.168.72.51 and 192.168.72.52; the "
      "records go to 192.168.72.50, which answered first",
      "sleep 500", "80", "sleep 500", "100", "information: Settings well done!", "0"},
     {kRecord0To50, kRecord7To50}},
    {"two_answers_from_one_address_are_one",
     [](WorkerFixture& f) {
       // A repeat from the same address is one answer, so no warning appears and the journal
       // equals kDelivered.
       f.addReply(kMac, "192.168.72.50");
       f.addReply(kMac, "192.168.72.50");
     },
     WorkerEnd::Delivered, kDelivered, {kRecord0To50, kRecord7To50}},
    {"not_found", [](WorkerFixture& f) { f.addReply(kOtherMac, "192.168.72.60"); }, WorkerEnd::DeviceNotFound, kNotFound,
     {}},
    {"empty_device_table", [](WorkerFixture&) {}, WorkerEnd::DeviceNotFound, kNotFound, {}},
    {"no_manager",
     [](WorkerFixture& f) {
       f.addReply(kMac, "192.168.72.50");
       // With no manager published, the worker cannot look up the entered reply and ends as not
       // found.
       f.shared.xportManager = nullptr;
     },
     WorkerEnd::DeviceNotFound, kNotFound, {}},
    {"record0_rejected",
     [](WorkerFixture& f) {
       f.addReply(kMac, "192.168.72.50");
       // Per these rows, the fake records a datagram only when the send result is not negative: -1
       // leaves none.
       f.sockets.sendResult = -1;
     },
     WorkerEnd::Record0Failed, kRecord0Failed, {}},
    {"record0_cut_short",
     [](WorkerFixture& f) {
       f.addReply(kMac, "192.168.72.50");
       // 100 of Record0's 124 bytes counts as a failure, though the datagram is recorded at full
       // length.
       f.sockets.sendResult = 100;
     },
     WorkerEnd::Record0Failed, kRecord0Failed, {kRecord0To50}},
    {"record0_socket_cannot_be_set_up",
     [](WorkerFixture& f) {
       f.addReply(kMac, "192.168.72.50");
       // A bind failure ends before any send and before the 500 ms pause, so this journal lacks
       // kRecord0Failed's "sleep 500".
       f.sockets.failBind = 98;
     },
     WorkerEnd::Record0Failed, {"sleep 2001", "warning: Setup-Record0 send failed!", "0"}, {}},
    {"record7_rejected", secondSendGives(-1), WorkerEnd::Record7Failed, kRecord7Failed, {kRecord0To50}},
    {"record7_cut_short", secondSendGives(20), WorkerEnd::Record7Failed, kRecord7Failed, {kRecord0To50, kRecord7To50}},
    {"advanced_mode_switched_on_during_the_wait",
     [](WorkerFixture& f) {
       f.addReply(kMac, "192.168.72.50");
       f.sockets.sendResult = -1;
       // The hook fires after the first sleep, the 2001 ms wait, so the mode is on when the
       // Record0 failure is shown and the box gains an appended text.
       f.clock.afterSleep(1, [&f] { f.shared.advancedMode = true; });
     },
     WorkerEnd::Record0Failed,
     {"sleep 2001", "sleep 500",
      "warning: Setup-Record0 send failed!Error send message to the clients\n", "0"},
     {}},
    {"advanced_mode_record7_cut_short",
     [](WorkerFixture& f) {
       secondSendGives(20)(f);
       // Set before the worker runs; a short send appends a different text than a rejected one.
       f.shared.advancedMode = true;
     },
     WorkerEnd::Record7Failed,
     {"sleep 2001", "sleep 500", "80", "sleep 500",
      "warning: Setup-Record7 send failed!Not all data sent to the clients\n", "0"},
     {kRecord0To50, kRecord7To50}},
    {"no_progress_bar_yet",
     [](WorkerFixture& f) {
       f.addReply(kMac, "192.168.72.50");
       // Without a published bar no positions are journalled, not even the final 0, and delivery
       // still succeeds.
       f.shared.progressBar = nullptr;
     },
     WorkerEnd::Delivered, {"sleep 2001", "sleep 500", "sleep 500", "information: Settings well done!"},
     {kRecord0To50, kRecord7To50}},
};

TEST(SetupWorker, EndsAsEachSituationRequires) {
  for (const WorkerRow& row : kWorkerRows) {
    SCOPED_TRACE(row.name);
    // A fresh fixture per row, so no clock hook or socket result leaks into the next row.
    WorkerFixture f;
    row.arrange(f);
    EXPECT_EQ(SetupWorker(&f.job, f.ports()), row.end);
    EXPECT_EQ(f.journal.entries(), row.journal);
    EXPECT_EQ(datagrams(f.sockets), row.sent);
  }
}

// The form's facts as the Assign command hands them to the worker.
AssignmentFacts formFacts() {
  // The test copies these facts and sets end and foundAt on the copy to form the one record it
  // expects.
  return {kAdapterName, kAdapterIp, "Velmar R-2210-11", kMac, std::nullopt, 0xC0A848DF, 0xFFFFFF00, 0xC0A848FE,
          WorkerEnd::NoJob};
}

TEST(WorkerRun, EachEndReachesThePublishedLogOnceTheRunIsReleased) {
  for (const WorkerRow& row : kWorkerRows) {
    SCOPED_TRACE(row.name);
    WorkerFixture f;
    row.arrange(f);
    RecordingAssignmentLog log;
    // Fails the test if the log is written while the run is still held; the record must come after
    // release.
    log.onRecord = [&f] { EXPECT_FALSE(f.shared.assignRuns.running()) << "recorded while the run was held"; };
    f.shared.assignmentLog = &log;
    // tryBegin marks a run as begun, so assignRuns.running() stays true until WorkerRun gives the
    // hold back.
    RunHolds holds{f.shared.assignRuns.tryBegin(), AdapterLock(), formFacts()};

    EXPECT_EQ(WorkerRun(f.job, f.ports(), std::move(holds))(), row.end);
    AssignmentFacts expected = formFacts();
    expected.end = row.end;
    // Every row that found the device, even one whose sends failed, expects .50; not-found rows
    // keep formFacts' value.
    if (row.end != WorkerEnd::DeviceNotFound) expected.foundAt = "192.168.72.50";
    EXPECT_EQ(log.records(), std::vector<AssignmentFacts>{expected});
    EXPECT_EQ(f.journal.entries(), row.journal) << "recording shows nothing of its own";
  }
}

TEST(SetupWorker, SendsTheJobsRecordsToTheDevicePort) {
  WorkerFixture f;
  f.addReply(kMac, "192.168.72.50");
  ASSERT_EQ(SetupWorker(&f.job, f.ports()), WorkerEnd::Delivered);
  const auto sent = f.sockets.sent();
  ASSERT_EQ(sent.size(), 2u);
  const auto* job = f.job.bytes.data();
  // Job layout per makeJob: bytes 0 to 5 are the MAC, 6 to 129 are Setup-Record0 (124 bytes), and
  // 130 to 259 are Setup-Record7 (130 bytes). The MAC is never sent.
  EXPECT_EQ(sent[0].bytes, std::vector<std::uint8_t>(job + 6, job + 130));
  EXPECT_EQ(sent[1].bytes, std::vector<std::uint8_t>(job + 130, job + 260));
  EXPECT_EQ(sent[0].port, kDevicePort);
  EXPECT_EQ(sent[1].port, kDevicePort);
  // From the unicast socket, bound to the chosen adapter's address.
  EXPECT_EQ(f.sockets.socket(sent[0].socket).boundAddress, inetAddr(kAdapterIp));
  // Not a broadcast socket: the records go as unicast to the address that answered.
  EXPECT_FALSE(f.sockets.socket(sent[0].socket).broadcast);
}

// Windows hands a unicast for an address outside the adapter's subnets to the gateway: the
// device would get nothing while "Settings well done!" said otherwise.
TEST(SetupWorker, RecordsTheSystemWouldNotPutOnTheLinkAreNotSentAndTheReasonIsShown) {
  struct Row {
    const char* name;
    std::vector<FakeNextHops::Route> routes;
    WorkerEnd end;
    std::vector<std::string> journal;
    std::size_t sent;
  };
  const std::vector<FakeNextHops::Route> subnetAndDefault = {{"192.168.72.0", 24, 0, nullptr},
                                                             {"0.0.0.0", 0, 0, "192.168.72.254"}};
  const Row rows[] = {
      {"behind_the_gateway", subnetAndDefault, WorkerEnd::Record0Failed,
       {"sleep 2001",
        "warning: No record was sent: the device at 169.254.7.7 lies outside the adapter's subnets, and the system "
        "would hand its records to the gateway 192.168.72.254 instead of the device. Give the adapter an address in "
        "the device's subnet and try again.",
        "0"},
       0},
      {"no_way_there", {{"192.168.72.0", 24, 0, nullptr}}, WorkerEnd::Record0Failed,
       {"sleep 2001", "warning: No record was sent: the way to the device at 169.254.7.7 could not be looked up (error "
                      "1168).",
        "0"},
       0},
      {"a_route_on_the_link", {{"169.254.0.0", 16, 0, nullptr}, {"0.0.0.0", 0, 0, "192.168.72.254"}},
       WorkerEnd::Delivered, kDelivered, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WorkerFixture f;
    f.nextHops.routes = row.routes;
    f.addReply(kMac, "169.254.7.7");
    EXPECT_EQ(SetupWorker(&f.job, f.ports()), row.end);
    EXPECT_EQ(f.journal.entries(), row.journal);
    EXPECT_EQ(f.sockets.sent().size(), row.sent);
  }
}

TEST(SetupWorker, NullJobEndsAtOnceWithNothingShown) {
  WorkerFixture f;
  f.addReply(kMac, "192.168.72.50");
  // NoJob is returned before the wait: no sleep, no box, no send, not even the final position 0.
  EXPECT_EQ(SetupWorker(nullptr, f.ports()), WorkerEnd::NoJob);
  EXPECT_TRUE(f.journal.entries().empty());
  EXPECT_EQ(f.clock.sleepCalls(), 0);
  EXPECT_TRUE(f.sockets.sent().empty());
}

TEST(SetupWorker, WaitSleepsAgainWhenASleepEndsEarlyAndNeverSpins) {
  WorkerFixture f;
  f.clock.passPercentOfEachSleep(50);  // every sleep gives back half its time
  EXPECT_EQ(SetupWorker(&f.job, f.ports()), WorkerEnd::DeviceNotFound);  // nobody answered: all sleeps are the wait

  // Each short sleep leaves a remainder that the worker sleeps for again, so the total reaches at
  // least 2001 ms. The upper bound shows the worker stops soon after.
  EXPECT_GE(f.clock.slept(), std::chrono::milliseconds(2001));
  EXPECT_LT(f.clock.slept(), std::chrono::milliseconds(2010));
  // Every look at the clock but the first and the last is followed by a sleep.
  EXPECT_LE(f.clock.nowCalls(), f.clock.sleepCalls() + 2);
  // A wait made of many short sleeps still ends with the usual reset to 0.
  EXPECT_EQ(f.journal.entries().back(), "0");
}

TEST(DetachedWorkerLauncher, WorkerKeepsItsOwnCopyOfTheJob) {
  WorkerFixture f;
  f.addReply(kMac, "192.168.72.50");
  // Both MACs have replies, so a worker reading the replaced job would send to .60 instead of .50.
  f.addReply(kOtherMac, "192.168.72.60");
  // Parks the worker in its first sleep until letEveryoneGo, which opens a window to replace
  // f.job.
  f.clock.holdSleeps();
  std::promise<void> finished;
  f.bar.onPosition = [&finished](int position) {
    if (position == 0) finished.set_value();  // the worker's last call
  };

  DetachedWorkerLauncher launcher(f.ports());
  // Empty holds: nothing is held or logged for this run.
  launcher.start(f.job, RunHolds{});
  ASSERT_TRUE(f.clock.waitForSleepers(1));
  f.job = makeJob(kOtherMac);  // the next command's job, while the worker waits
  f.clock.letEveryoneGo();

  // The promise is the only sign that the detached thread finished. The 30 s bound makes a stuck
  // worker fail the test rather than hang it.
  ASSERT_EQ(finished.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_EQ(datagrams(f.sockets), (std::vector<Datagram>{kRecord0To50, kRecord7To50}));
}

}  // namespace
}  // namespace netvell::testing
