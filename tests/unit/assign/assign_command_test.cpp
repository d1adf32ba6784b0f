/*
 * Tests RunAssignCommand, which checks a device form, probes whether the new address already
 * answers, lets the user choose an adapter and locks that adapter. It then either hands a setup
 * job to a worker thread (normal mode) or, in advanced mode, broadcasts two setup records itself.
 * AssignFixture adds a fake dialog, probe and adapter locks to LinkFixture, plus a launcher that
 * keeps jobs instead of running them. Each outcome is checked against a journal of messages,
 * progress values and sleeps, and against the lengths of the datagrams sent. A run guard in the
 * shared state keeps assignments from overlapping; its hold and the adapter lock travel to the
 * worker inside RunHolds.
 */
#include "assign/assign_command.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "assign/setup_records.h"
#include "tests/fakes/fake_adapter_locks.h"
#include "tests/fakes/fake_assign_dialog.h"
#include "tests/fakes/fake_reachability_probe.h"
#include "tests/fakes/recording_assignment_log.h"
#include "tests/unit/assign/link_fixture.h"

namespace netvell::testing {
namespace {

// Keeps the jobs it is given, with how many datagrams had gone out at each start, and the
// holds of their runs, as a worker that has not ended yet would. With `noThread` it refuses,
// as a system without a thread to give does.
class RecordingLauncher final : public WorkerLauncher {
 public:
  RecordingLauncher(Journal& journal, FakeSocketLayer& sockets)
      : journal_(journal), sockets_(sockets) {}
  // The count of datagrams sent before the job starts lets a test show the job was handed over
  // before the query went out. Keeping runHolds keeps the run guard and the adapter lock taken
  // until holds is cleared.
  bool start(const SetupJob& job, RunHolds runHolds) override {
    if (noThread) return false;
    journal_.note("worker started");
    jobs.push_back(job);
    sentAtStart.push_back(sockets_.sent().size());
    holds.push_back(std::move(runHolds));
    return true;
  }
  std::vector<SetupJob> jobs;
  std::vector<std::size_t> sentAtStart;
  std::vector<RunHolds> holds;  // cleared: those workers have ended
  bool noThread = false;

 private:
  Journal& journal_;
  FakeSocketLayer& sockets_;
};

// Members are initialized in order, so dialog, launcher and the fakes can take the LinkFixture
// members bar, journal and sockets they depend on.
struct AssignFixture : LinkFixture {
  FakeAssignDialog dialog{bar};
  FakeReachabilityProbe probe;
  RecordingLauncher launcher{journal, sockets};
  FakeAdapterLocks adapterLocks;
  RunGuard::Hold earlierRun;  // taken: a run of an earlier command has not ended

  // The form is valid by default and offers a single adapter, so each row changes only what it
  // tests. With these values the advanced rows expect datagrams of 124 and 130 bytes.
  AssignFixture() {
    dialog.form.deviceModel = "Velmar R-2210-11";
    dialog.form.macOctets = {"00", "20", "4A", "00", "00", "00"};
    dialog.form.newIp = 0xC0A848DF;
    dialog.form.newNetmask = 0xFFFFFF00;
    dialog.form.newGateway = 0xC0A848FE;
    dialog.form.newIpText = "192.168.72.223";
    dialog.offered = {AdapterCandidate{"eth-test", kAdapterName, "Test adapter", kAdapterIp,
                                       "255.255.255.0", "192.168.72.254"}};
  }
  // Wires every port into one call, so each run sees the row's arrangement and nothing from
  // earlier runs.
  AssignEnd run() {
    return RunAssignCommand(AssignPorts{dialog, boxes, probe, launcher, shared, adapterLocks});
  }
  // With no queued answer the advanced question is declined, as the advanced_declined row shows.
  void advanced(bool answerYes) {
    shared.advancedMode = true;
    if (answerYes) boxes.boxes.answer({kIdYes});
  }
  // Leaves text in the error log, as a failed socket set-up does.
  void logAnError() {
    // Failing socket creation puts text in the manager's error log; the failure is reset so later
    // sockets open normally.
    sockets.failCreate = 24;
    manager.openUnicastSocket(kDevicePort);
    sockets.failCreate.reset();
  }
};

// Only sizes are compared in the table: 4 for the discovery query, 124 for Setup-Record0, 130 for
// Setup-Record7.
std::vector<std::size_t> sentLengths(const FakeSocketLayer& sockets) {
  std::vector<std::size_t> lengths;
  for (const auto& sent : sockets.sent()) lengths.push_back(sent.bytes.size());
  return lengths;
}

const std::string kQuestion =
    "question: All Velmar devices will set to the same IP address with broadcast message on "
    "this network:\nLAN 1\nAre you sure? ";

// Every run that gets past the lock first journals the progress values 20 to 50; upTo50 puts them
// before the row's later entries.
std::vector<std::string> upTo50(std::vector<std::string> then) {
  std::vector<std::string> entries = {"20", "30", "40", "50"};
  entries.insert(entries.end(), then.begin(), then.end());
  return entries;
}

// One situation: how to arrange it, the expected end, the journal entries in order and the lengths
// of the datagrams sent.
struct AssignRow {
  const char* name;
  std::function<void(AssignFixture&)> arrange;
  AssignEnd end;
  std::vector<std::string> journal;
  std::vector<std::size_t> sent;
};

const std::string kBusy =
    "warning: The network adapter LAN 1 (eth-test) is in use by another program. Please try "
    "again when it has finished.";

// Rows follow how far the run gets: the form, the run guard, the probe, the manager, the adapter
// choice, the lock, and then the handover or the advanced broadcasts.
const AssignRow kAssignRows[] = {
    {"no_model", [](AssignFixture& f) { f.dialog.form.deviceModel = ""; },
     AssignEnd::NoModel, {"warning: Select a device, please!"}, {}},
    {"multicast_ip", [](AssignFixture& f) { f.dialog.form.newIp = 0xE0000005; },
     AssignEnd::UnusableAddresses,
     {"warning: The IP address 224.0.0.5 cannot be given to a device: it is a multicast address."}, {}},
    {"gateway_outside_the_subnet", [](AssignFixture& f) { f.dialog.form.newGateway = 0xC0A849FE; },
     AssignEnd::UnusableAddresses,
     {"warning: The standard gateway 192.168.73.254 cannot be given to a device: it is outside the "
      "device's subnet 192.168.72.0/24."},
     {}},
    {"mask_of_one_host_in_advanced_mode",
     [](AssignFixture& f) {
       f.advanced(true);
       // Advanced mode does not relax the address rules: a /32 mask is refused before anything
       // else.
       f.dialog.form.newNetmask = 0xFFFFFFFF;
     },
     AssignEnd::UnusableAddresses,
     {"warning: The subnet mask 255.255.255.255 (/32) cannot be given to a device: a device needs /1 to /30."},
     {}},
    {"still_running",
     [](AssignFixture& f) { f.earlierRun = f.shared.assignRuns.tryBegin(); },
     AssignEnd::StillRunning,
     {"warning: An assignment is still running. Please wait until it has finished."}, {}},
    {"still_running_in_advanced_mode",
     [](AssignFixture& f) {
       f.advanced(true);
       // The earlier run's hold stays in the fixture, so the guard is still taken during run().
       f.earlierRun = f.shared.assignRuns.tryBegin();
     },
     AssignEnd::StillRunning,
     {"warning: An assignment is still running. Please wait until it has finished."}, {}},
    {"address_in_use", [](AssignFixture& f) { f.probe.answer(ProbeOutcome::Answered); },
     AssignEnd::AddressInUse,
     {"20", "warning: Device with this IP address is already available!", "0"}, {}},
    {"address_in_use_in_advanced_mode",
     [](AssignFixture& f) {
       f.advanced(true);
       f.probe.answer(ProbeOutcome::Answered);
     },
     AssignEnd::AddressInUse,
     {"20", "warning: Device with this IP address is already available!", "0"}, {}},
    {"address_check_failed", [](AssignFixture& f) { f.probe.answer(ProbeOutcome::Failed); },
     AssignEnd::AddressCheckFailed,
     {"20", "warning: Unable to check whether this IP address is in use!", "0"}, {}},
    {"no_manager", [](AssignFixture& f) { f.shared.xportManager = nullptr; },
     AssignEnd::NoManager, {"20", "warning: Xport Manager error!"}, {}},
    {"no_adapter_chosen", [](AssignFixture& f) { f.dialog.choice = -1; },
     AssignEnd::NoAdapterChosen, {"20", "0"}, {}},
    {"no_adapters", [](AssignFixture& f) { f.dialog.offered.clear(); }, AssignEnd::NoAdapters,
     {"20", "30", "40", "warning: There are not any available network card!", "0", "0"}, {}},
    {"index_past_the_list", [](AssignFixture& f) { f.dialog.choice = 1; }, AssignEnd::NoAdapters,
     {"20", "30", "40", "warning: There are not any available network card!", "0", "0"}, {}},
    {"network_error", [](AssignFixture& f) { f.dialog.onChoose = [&f] { f.logAnError(); }; },
     AssignEnd::NetworkError, {"20", "30", "40", "warning: Network error!", "0", "0"}, {}},
    {"network_error_in_advanced_mode_shows_the_text_alone",
     [](AssignFixture& f) {
       f.advanced(true);
       f.dialog.onChoose = [&f] { f.logAnError(); };
     },
     AssignEnd::NetworkError, {"20", "30", "40", "warning: Network error!", "0", "0"}, {}},
    {"adapter_error", [](AssignFixture& f) { f.tables.addressResult = kListingNoData; },
     AssignEnd::AdapterError,
     {"20", "30", "40",
      "warning: Call to GetAdaptersAddresses failed with error: 232\n\tNo addresses were found "
      "for the requested parameters\n",
      "0", "0"},
     {}},
    {"adapter_busy", [](AssignFixture& f) { f.adapterLocks.holdElsewhere("eth-test"); },
     AssignEnd::AdapterBusy, {"20", "30", "40", kBusy, "0", "0"}, {}},
    {"adapter_busy_in_advanced_mode_asks_nothing",
     [](AssignFixture& f) {
       f.advanced(true);
       f.adapterLocks.holdElsewhere("eth-test");
     },
     AssignEnd::AdapterBusy, {"20", "30", "40", kBusy, "0", "0"}, {}},
    {"adapter_lock_failed", [](AssignFixture& f) { f.adapterLocks.failure = "no lock folder"; },
     AssignEnd::AdapterLockFailed,
     {"20", "30", "40",
      "warning: The network adapter LAN 1 (eth-test) cannot be reserved: "
      "no lock folder",
      "0", "0"},
     {}},
    {"worker_not_started_sends_no_query", [](AssignFixture& f) { f.launcher.noThread = true; },
     AssignEnd::WorkerNotStarted,
     upTo50({"warning: Unable to start the setup worker!", "0", "0"}), {}},
    {"handed_over", [](AssignFixture&) {}, AssignEnd::HandedOver,
     upTo50({"worker started", "sleep 500"}), {4}},
    {"advanced_declined", [](AssignFixture& f) { f.advanced(false); },
     AssignEnd::AdvancedDeclined, upTo50({kQuestion, "0"}), {}},
    {"advanced_record0_rejected",
     [](AssignFixture& f) {
       f.advanced(true);
       // A send result of -1 rejects the first broadcast, so no datagram is recorded.
       f.sockets.sendResult = -1;
     },
     AssignEnd::AdvancedRecord0Failed,
     upTo50({kQuestion, "sleep 500",
             "warning: Setup-Record0 send failed!Error broadcasting to the clients\n", "0", "0"}),
     {}},
    {"advanced_record0_cut_short",
     [](AssignFixture& f) {
       f.advanced(true);
       // A 124-byte record reported as 60 bytes sent counts as cut short, yet the datagram is
       // still recorded at its full length.
       f.sockets.sendResult = 60;
     },
     AssignEnd::AdvancedRecord0Failed,
     upTo50({kQuestion, "sleep 500",
             "warning: Setup-Record0 send failed!Not all data broadcasted to the clients\n", "0",
             "0"}),
     {124}},
    {"advanced_record0_socket_cannot_be_set_up",
     [](AssignFixture& f) {
       f.advanced(true);
       // Without a socket nothing is sent and no pause follows.
       f.sockets.failCreate = 24;
     },
     AssignEnd::AdvancedRecord0Failed,
     upTo50({kQuestion, "warning: Setup-Record0 send failed!Error in creating socket\n", "0",
             "0"}),
     {}},
    {"advanced_record7_rejected",
     [](AssignFixture& f) {
       f.advanced(true);
       // The callback fires after the first sleep, so Setup-Record0 (124 bytes) goes out and only
       // Setup-Record7 is refused.
       f.clock.afterSleep(1, [&f] { f.sockets.sendResult = -1; });  // the pause after Setup-Record0
     },
     AssignEnd::AdvancedRecord7Failed,
     upTo50({kQuestion, "sleep 500", "80", "sleep 500",
             "warning: Setup-Record7 send failed!Error broadcasting to the clients\n", "0", "0"}),
     {124}},
    {"advanced_sent", [](AssignFixture& f) { f.advanced(true); }, AssignEnd::AdvancedSent,
     upTo50({kQuestion, "sleep 500", "80", "sleep 500", "100", "information: Settings well done!",
             "0"}),
     {124, 130}},
};

// Besides the end, journal and datagrams, each row checks which collaborators were reached. The
// probe runs only after the form and run-guard checks pass. The adapter dialog opens only after
// the probe and manager checks. A job exists only on handover. Every end from AdapterBusy onward
// makes exactly one lock attempt on eth-test.
TEST(AssignCommand, EndsAsEachSituationRequires) {
  const std::set<AssignEnd> endsBeforeTheProbe = {AssignEnd::NoModel, AssignEnd::UnusableAddresses,
                                                  AssignEnd::StillRunning};
  const std::set<AssignEnd> endsBeforeTheChoice = {AssignEnd::NoModel, AssignEnd::UnusableAddresses,
                                                   AssignEnd::StillRunning,
                                                   AssignEnd::AddressInUse,
                                                   AssignEnd::AddressCheckFailed,
                                                   AssignEnd::NoManager};
  // The adapter is locked once it is known, before anything is sent on it.
  const std::set<AssignEnd> locksTheAdapter = {
      AssignEnd::AdapterBusy,          AssignEnd::AdapterLockFailed,
      AssignEnd::WorkerNotStarted,     AssignEnd::HandedOver,
      AssignEnd::AdvancedDeclined,     AssignEnd::AdvancedRecord0Failed,
      AssignEnd::AdvancedRecord7Failed, AssignEnd::AdvancedSent};
  for (const AssignRow& row : kAssignRows) {
    SCOPED_TRACE(row.name);
    AssignFixture f;
    row.arrange(f);
    EXPECT_EQ(f.run(), row.end);
    EXPECT_EQ(f.journal.entries(), row.journal);
    EXPECT_EQ(sentLengths(f.sockets), row.sent);
    EXPECT_EQ(f.probe.calls().size(), endsBeforeTheProbe.count(row.end) ? 0u : 1u);
    EXPECT_EQ(f.dialog.chooseCalls, endsBeforeTheChoice.count(row.end) ? 0 : 1);
    EXPECT_EQ(f.launcher.jobs.size(), row.end == AssignEnd::HandedOver ? 1u : 0u);
    EXPECT_EQ(f.adapterLocks.attempts(),
              locksTheAdapter.count(row.end) ? std::vector<std::string>{"eth-test"}
                                             : std::vector<std::string>{});

    // A handed-over run stays held by its worker; every other run is over when it returns.
    const bool handedOver = row.end == AssignEnd::HandedOver;
    // still_running rows keep the guard taken through earlierRun. On AdapterBusy the lock is held
    // by the fake's other holder, not by this run.
    EXPECT_EQ(f.shared.assignRuns.running(), handedOver || f.earlierRun.held());
    EXPECT_EQ(f.adapterLocks.held("eth-test"), handedOver || row.end == AssignEnd::AdapterBusy);
    if (handedOver) {
      f.launcher.holds.clear();  // the worker ends
      EXPECT_FALSE(f.shared.assignRuns.running());
      EXPECT_FALSE(f.adapterLocks.held("eth-test"));
    }
  }
}

TEST(AssignCommand, RecordsEachBroadcastAndHandsTheFormsFactsToTheWorker) {
  const std::map<AssignEnd, WorkerEnd> broadcasts = {{AssignEnd::AdvancedSent, WorkerEnd::Delivered},
                                                     {AssignEnd::AdvancedRecord0Failed, WorkerEnd::Record0Failed},
                                                     {AssignEnd::AdvancedRecord7Failed, WorkerEnd::Record7Failed}};
  for (const AssignRow& row : kAssignRows) {
    SCOPED_TRACE(row.name);
    AssignFixture f;
    RecordingAssignmentLog log;
    f.shared.assignmentLog = &log;
    row.arrange(f);
    const AssignEnd end = f.run();

    // The facts as the form gives them: adapter name and address, model, MAC octets, no address
    // found yet, the new ip, mask and gateway, and no worker end.
    AssignmentFacts expected{kAdapterName, kAdapterIp, "Velmar R-2210-11", MacId{0x00, 0x20, 0x4A, 0x00, 0x00, 0x00},
                             std::nullopt, 0xC0A848DF, 0xFFFFFF00, 0xC0A848FE, WorkerEnd::NoJob};
    if (const auto broadcast = broadcasts.find(end); broadcast != broadcasts.end()) {
      expected.mac.reset();
      expected.foundAt = "255.255.255.255";
      expected.end = broadcast->second;
      EXPECT_EQ(log.records(), std::vector<AssignmentFacts>{expected});
    } else {
      EXPECT_TRUE(log.records().empty()) << "nothing went out to record";
    }
    if (end == AssignEnd::HandedOver) {
      EXPECT_EQ(f.launcher.holds.at(0).facts, expected);
    }
  }
}

// The probe takes the form's address text, not newIp, with at most two hops and no adapter, since
// the adapter has not been chosen yet. The dialog's device class is 2, the class the job checks
// pass to BuildSetupRecords.
TEST(AssignCommand, ProbesTheAddressTextWithinTwoHopsWhereTheRoutesLead) {
  AssignFixture f;
  f.dialog.form.newIpText = "10.1.2.3";  // the field's text, not newIp, is probed
  f.run();
  const auto calls = f.probe.calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].destination, inetAddr("10.1.2.3"));
  EXPECT_EQ(calls[0].maxHops, 2);
  EXPECT_EQ(calls[0].adapter, std::nullopt) << "the adapter is chosen after the probe";
  EXPECT_EQ(f.dialog.deviceClass, 2);
}

// In normal mode the worker starts before any datagram goes out (sentAtStart is 0). The only
// datagram is the discovery query, broadcast from a socket bound to the chosen adapter's address.
// The stale device entry is cleared, so only answers to this query can reach the worker.
TEST(AssignCommand, NormalModeHandsTheJobOverBeforeTheQueryGoesOut) {
  AssignFixture f;
  f.addReply({0x02, 2, 3, 4, 5, 6}, "192.168.72.99");  // a stale entry of an earlier query
  ASSERT_EQ(f.run(), AssignEnd::HandedOver);

  ASSERT_EQ(f.launcher.jobs.size(), 1u);
  EXPECT_EQ(f.launcher.sentAtStart, std::vector<std::size_t>{0});
  const auto sent = f.sockets.sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].bytes, std::vector<std::uint8_t>(kDiscoveryQuery.begin(), kDiscoveryQuery.end()));
  EXPECT_EQ(sent[0].destination, kLimitedBroadcast);
  EXPECT_EQ(f.sockets.socket(sent[0].socket).boundAddress, inetAddr(kAdapterIp));
  EXPECT_TRUE(f.manager.getDevices().empty());
  EXPECT_EQ(f.manager.getNicFriendlyName(), kAdapterName);
  EXPECT_EQ(f.manager.getAdapter().getIpAddress(), kAdapterIp);

  const SetupRecords records = BuildSetupRecords(2, 0xC0A848DF, 0xFFFFFF00, 0xC0A848FE);
  // Job layout: 6 MAC bytes, then Setup-Record0 from byte 6 and Setup-Record7 from byte 130, that
  // is, after 6 + 124 bytes.
  const auto& job = f.launcher.jobs[0].bytes;
  EXPECT_EQ(std::vector<std::uint8_t>(job.begin(), job.begin() + 6),
            (std::vector<std::uint8_t>{0x00, 0x20, 0x4A, 0x00, 0x00, 0x00}));
  EXPECT_TRUE(std::equal(records.record0.begin(), records.record0.end(), job.begin() + 6));
  EXPECT_TRUE(std::equal(records.record7.begin(), records.record7.end(), job.begin() + 130));
}

// Runs the handed-over job with SetupWorker after a matching device replies. The mixed-case MAC
// fields without leading zeros parse to 00:20:4A:01:B2:C3, and both records then go to the
// replying address rather than to broadcast.
TEST(AssignCommand, HandedOverJobReachesTheDeviceThatAnswers) {
  AssignFixture f;
  f.dialog.form.macOctets = {"0", "20", "4a", "1", "b2", "C3"};
  ASSERT_EQ(f.run(), AssignEnd::HandedOver);
  f.addReply({0x00, 0x20, 0x4A, 0x01, 0xB2, 0xC3}, "192.168.72.77");

  EXPECT_EQ(SetupWorker(&f.launcher.jobs[0], WorkerPorts{f.shared, f.boxes, f.clock}),
            WorkerEnd::Delivered);
  const auto sent = f.sockets.sent();
  // Exactly one query and the two records: nothing else is sent between the handover and delivery.
  ASSERT_EQ(sent.size(), 3u);  // the query, then both records
  EXPECT_EQ(inetNtoa(sent[1].destination), "192.168.72.77");
  EXPECT_EQ(sent[1].bytes.size(), 124u);
  EXPECT_EQ(inetNtoa(sent[2].destination), "192.168.72.77");
  EXPECT_EQ(sent[2].bytes.size(), 130u);
  EXPECT_EQ(f.journal.entries().back(), "0");
}

// Advanced mode sends Setup-Record0 and then Setup-Record7 to the limited broadcast address on the
// device port, from a broadcast socket, and sends no query.
TEST(AssignCommand, AdvancedModeBroadcastsBothRecordsToEveryDevice) {
  AssignFixture f;
  f.advanced(true);
  f.dialog.form.newIp = 0xC0A84817;  // 192.168.72.23
  ASSERT_EQ(f.run(), AssignEnd::AdvancedSent);

  const SetupRecords records = BuildSetupRecords(2, 0xC0A84817, 0xFFFFFF00, 0xC0A848FE);
  const auto sent = f.sockets.sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].bytes, std::vector<std::uint8_t>(records.record0.begin(), records.record0.end()));
  EXPECT_EQ(sent[1].bytes, std::vector<std::uint8_t>(records.record7.begin(), records.record7.end()));
  for (const auto& datagram : sent) {
    EXPECT_EQ(datagram.destination, kLimitedBroadcast);
    EXPECT_EQ(datagram.port, kDevicePort);
    EXPECT_TRUE(f.sockets.socket(datagram.socket).broadcast);
  }
  // The device table is not locked after the run, so a reply arriving afterwards is still added.
  f.addReply({0x02, 2, 3, 4, 5, 6}, "192.168.72.99");  // a late reply to nothing
  EXPECT_EQ(f.manager.getDevices().size(), 1u);
}

// A device entry from before the run is cleared even though advanced mode never queries.
TEST(AssignCommand, AdvancedModeLeavesTheDeviceTableEmpty) {
  AssignFixture f;
  f.advanced(true);
  f.addReply({0x02, 2, 3, 4, 5, 6}, "192.168.72.99");
  ASSERT_EQ(f.run(), AssignEnd::AdvancedSent);
  EXPECT_TRUE(f.manager.getDevices().empty());
}

// An open socket and an error are left from before the run. Checked from inside the dialog
// callback, the command has already closed every socket and emptied the error log by the time it
// asks for the adapter.
TEST(AssignCommand, StartsWithClosedSocketsAndAnEmptyErrorLog) {
  AssignFixture f;
  f.manager.openBroadcastSocket(kDevicePort);
  f.logAnError();
  f.dialog.onChoose = [&f] {
    EXPECT_TRUE(f.sockets.openSockets().empty());
    EXPECT_EQ(f.manager.getErrorLog(), "");
  };
  f.dialog.choice = -1;
  EXPECT_EQ(f.run(), AssignEnd::NoAdapterChosen);
  EXPECT_EQ(f.dialog.chooseCalls, 1);
}

// Each MAC field goes through ParseMacOctet, and the six octets lead the job in field order. In
// odd_forms, "a" gives 0x0A, "" and "G1" give 0, "1G" stops at G and gives 1, and "-1" gives 0xFF.
TEST(AssignCommand, MacIdFieldsFillTheStartOfTheJob) {
  struct Row {
    const char* name;
    std::array<std::string, 6> fields;
    MacId mac;
  };
  const Row rows[] = {
      {"example", {"00", "20", "4A", "00", "00", "00"}, {0x00, 0x20, 0x4A, 0x00, 0x00, 0x00}},
      {"odd_forms", {"a", "", "G1", "1G", "-1", " 0x1f"}, {0x0A, 0x00, 0x00, 0x01, 0xFF, 0x1F}},
      {"first_field_first", {"ff", "fe", "fd", "fc", "fb", "fa"}, {0xFF, 0xFE, 0xFD, 0xFC, 0xFB, 0xFA}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    AssignFixture f;
    f.dialog.form.macOctets = row.fields;
    ASSERT_EQ(f.run(), AssignEnd::HandedOver);
    const auto& job = f.launcher.jobs.at(0).bytes;
    EXPECT_TRUE(std::equal(row.mac.begin(), row.mac.end(), job.begin()));
  }
}

// Parsing must match strtol in base 16 cast to eight bits, including whitespace, sign and 0x
// prefix. "1ff" keeps 0xFF, "100" drops to 0x00, and "-0x10" is -16, whose low byte is 0xF0.
// Out-of-range values saturate to LONG_MAX or LONG_MIN, whose low bytes are 0xFF and 0x00.
TEST(ParseMacOctet, ReadsLikeStrtolBase16AndKeepsTheLowEightBits) {
  struct Row {
    const char* text;
    std::uint8_t octet;
  };
  const Row rows[] = {
      {"00", 0x00},     {"4A", 0x4A},     {"a", 0x0A},      {"", 0x00},       {"G1", 0x00},
      {"1G", 0x01},     {"-1", 0xFF},     {" 0x1f", 0x1F},  {"+f", 0x0F},     {"0x", 0x00},
      {"0xg", 0x00},    {"\t\n\v\f\r 7", 0x07}, {"- 1", 0x00}, {"1ff", 0xFF},  {"100", 0x00},
      {"-0x10", 0xF0},  {"0X0X1", 0x00},  {"--1", 0x00},    {"ffffffffffffffff", 0xFF},
      {"7fffffffffffffffff", 0xFF},     {"-8000000000000000", 0x00},
      // long has 64 bits on Linux; on Windows, as on the original platform, 32, and this saturates.
      {"-7fffffffffffffff", sizeof(long) == 8 ? 0x01 : 0x00},      {"-ffffffffffffffffffff", 0x00},
      {"0000000000000000000000000000ab", 0xAB},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string("\"") + row.text + "\"");
    EXPECT_EQ(ParseMacOctet(row.text), row.octet);
    // The C library agrees, saturation included.
    EXPECT_EQ(static_cast<std::uint8_t>(std::strtol(row.text, nullptr, 16)), row.octet);
  }
}

}  // namespace
}  // namespace netvell::testing
