/*
 * Drives PlanRunner against FakeDeviceField and FakeClock, so queries, probes, records and waits
 * are logged and timed rather than sent over the network or slept. The fixture builds a runner on
 * each call, with a progress callback that logs each row index with its status, and helpers build
 * valid rows on a fixed mask and gateway. The tests cover how check() classifies rows from a
 * single query and probes only where it must. They also cover how run() sends records in waves
 * sized to the neighbour table, with a pause after each round, and how verification, stops,
 * declined consent and journal failures end a run.
 */
#include "commission/plan_runner.h"

#include <gtest/gtest.h>

#include <stop_token>

#include "assign/setup_records.h"
#include "commission/run_journal.h"
#include "link/mac_text.h"
#include "link/net/address_text.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/fake_device_field.h"
#include "tests/fakes/fake_history_store.h"

// The plan engine on a fake segment: no datagram leaves the process, no test sleeps.
namespace netvell::commission {
namespace {

using namespace std::chrono_literals;
using netvell::testing::FakeClock;
using netvell::testing::FakeDeviceField;
using netvell::testing::FakeHistoryStore;
using Datagram = FakeDeviceField::Datagram;

// The model text every row carries; the write test derives the expected record bytes from it
// through DeviceClassFromModel.
constexpr const char* kModel = "Velmar K-3320-11";

// Turns dotted text into the host-order number that plan rows and the fake field compare against.
std::uint32_t ip(const char* text) { return toHostOrder(inetAddr(text)); }

// Every device shares the first five MAC bytes, so the last byte alone tells devices apart in
// these tests.
MacId mac(std::uint8_t last) { return {0x00, 0x20, 0x4A, 0x00, 0x00, last}; }

// Builds a valid row at the given plan line with a /24 mask and gateway 10.0.0.1. Its cells repeat
// the same values as text, with the model in the second column.
PlanRow row(int line, std::uint8_t macLast, const char* newIp) {
  PlanRow planned;
  planned.line = line;
  planned.valid = true;
  planned.mac = mac(macLast);
  planned.ip = ip(newIp);
  planned.mask = 0xFFFFFF00u;
  planned.gateway = ip("10.0.0.1");
  planned.cells = {"row " + std::to_string(line), kModel, macIdText(planned.mac), newIp,
                   "255.255.255.0", "10.0.0.1"};
  return planned;
}

// Wraps the rows in a ParsedPlan with nothing else in it and returns the ValidPlan that validPlan
// makes of it.
ValidPlan validOf(std::vector<PlanRow> rows) {
  auto plan = validPlan(ParsedPlan{std::move(rows), {}});
  EXPECT_TRUE(plan.has_value());
  return *plan;
}

class PlanRunnerTest : public ::testing::Test {
 protected:
  // The optional script sets the device's behaviour (silence, late or double answers, restart
  // address and time) before it joins the segment.
  void addDevice(std::uint8_t macLast, const char* at,
                 const std::function<void(FakeDeviceField::Device&)>& script = {}) {
    FakeDeviceField::Device device;
    device.address = ip(at);
    if (script) script(device);
    field_.addDevice(mac(macLast), device);
  }

  // Each call builds a new runner on the shared field and clock. Devices, sent records, probes and
  // recorded sleeps therefore accumulate across several runs in one test, as do progress reports.
  PlanRunner runner(RunnerLimits limits = {}) {
    return PlanRunner(field_, clock_, limits, [this](std::size_t row, const RowOutcome& outcome) {
      progress_.emplace_back(row, outcome.status);
    });
  }

  std::vector<RowStatus> statuses(const PlanResult& result) {
    std::vector<RowStatus> list;
    for (const RowOutcome& outcome : result.rows) list.push_back(outcome.status);
    return list;
  }

  // field_ is built from clock_, so clock_ must stay declared first for members to initialise in
  // that order.
  FakeClock clock_;
  FakeDeviceField field_{clock_};
  // Every progress report from any runner this fixture built, in order, as row index and status.
  std::vector<std::pair<std::size_t, RowStatus>> progress_;
};

TEST_F(PlanRunnerTest, CheckGivesEveryRowItsStatusFromOneQueryAndProbesOnlyWhatItMust) {
  const MacId hostMac{0x02, 0, 0, 0, 0, 0x99};
  addDevice(1, "10.0.0.20");
  addDevice(3, "10.0.0.21");
  addDevice(4, "10.0.0.22");
  addDevice(5, "10.0.0.23");
  addDevice(7, "10.0.0.24");
  addDevice(8, "10.0.0.25", [](auto& d) { d.answersTwice = true; });
  addDevice(9, "10.0.0.26");
  addDevice(10, "10.0.0.27", [](auto& d) { d.silent = true; });
  addDevice(11, "10.0.0.28", [](auto& d) { d.answerAfter = 2500ms; });  // after the wait
  // twinAt puts a second device with the same MAC at another address, so the query gets answers
  // from two places.
  addDevice(12, "10.0.0.29", [](auto& d) { d.twinAt = ip("10.0.0.30"); });
  addDevice(13, "0.0.0.0");
  addDevice(14, "10.0.0.31");
  // Hosts on the segment that are not devices: one whose MAC the neighbour table knows, one it
  // does not, an address whose probe fails, and this computer's own address.
  field_.addHost(ip("10.0.0.60"), hostMac);
  field_.addHost(ip("10.0.0.63"), std::nullopt);
  field_.failProbeOf(ip("10.0.0.61"));
  field_.addOwnAddress(ip("10.0.0.2"));
  // A row marked invalid is reported as Invalid without being looked for or probed, but it still
  // gets its one progress report.
  PlanRow invalid = row(7, 6, "10.0.0.70");
  invalid.valid = false;

  struct Expected {
    const char* name;
    PlanRow planned;
    RowStatus status;
    std::optional<MacId> holder;
    std::string detail;  // a part of it
  };
  const std::vector<Expected> table = {
      {"free address", row(2, 1, "10.0.0.50"), RowStatus::Ready, {}, ""},
      {"no such device", row(3, 2, "10.0.0.51"), RowStatus::NotFound, {}, "no device"},
      {"the device's own address", row(4, 3, "10.0.0.21"), RowStatus::InPlace, {}, "already"},
      {"held by a host the neighbour table knows", row(5, 4, "10.0.0.60"), RowStatus::Conflict,
       hostMac, "in use by 02-00-00-00-00-99"},
      {"the probe could not run", row(6, 5, "10.0.0.61"), RowStatus::Conflict, {},
       "could not be checked: Operation not permitted"},
      {"invalid row", invalid, RowStatus::Invalid, {}, ""},
      {"another device answers there", row(8, 7, "10.0.0.20"), RowStatus::Conflict, mac(1),
       "in use by 00-20-4A-00-00-01"},
      {"device answered twice", row(9, 8, "10.0.0.62"), RowStatus::Ready, {}, ""},
      {"held by a host of unknown MAC", row(10, 9, "10.0.0.63"), RowStatus::Conflict, {},
       "in use by a host"},
      {"silent device", row(11, 10, "10.0.0.64"), RowStatus::NotFound, {}, "no device"},
      {"late device", row(12, 11, "10.0.0.65"), RowStatus::NotFound, {}, "no device"},
      {"two devices with one MAC-ID", row(13, 12, "10.0.0.66"), RowStatus::Conflict, {},
       "two devices answer with this MAC-ID, from 10.0.0.29 and 10.0.0.30; not written"},
      {"a device without an address", row(14, 13, "10.0.0.67"), RowStatus::Conflict, {},
       "answers from 0.0.0.0, where no record can reach it"},
      {"this computer's address", row(15, 14, "10.0.0.2"), RowStatus::Conflict, {},
       "this computer's own address"},
  };
  std::vector<PlanRow> rows;
  for (const Expected& expected : table) rows.push_back(expected.planned);

  // check sends no setup record; it only queries and probes.
  const PlanResult result = runner().check(rows);

  EXPECT_EQ(result.end, PlanEnd::Finished);
  ASSERT_EQ(result.rows.size(), table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(table[i].name);
    const RowOutcome& outcome = result.rows[i];
    EXPECT_EQ(outcome.status, table[i].status);
    EXPECT_EQ(outcome.holder, table[i].holder);
    EXPECT_NE(outcome.detail.find(table[i].detail), std::string::npos) << outcome.detail;
    // Rows whose device answered the query carry the address it answered from; NotFound and
    // Invalid rows have none.
    const bool found = table[i].status != RowStatus::NotFound && table[i].status != RowStatus::Invalid;
    EXPECT_EQ(outcome.foundAt.has_value(), found);
  }
  EXPECT_EQ(result.rows[0].foundAt, "10.0.0.20");
  EXPECT_EQ(field_.queries(), 1u);
  EXPECT_TRUE(field_.records().empty());
  // Probes go only to the targets of rows still possibly Ready after the query: device found at a
  // usable address, not already in place, and target held by no queried device. They are logged in
  // address order, not row order, so this computer's address, on the last row, comes first.
  EXPECT_EQ(field_.probed(), (std::vector{ip("10.0.0.2"), ip("10.0.0.50"), ip("10.0.0.60"),
                                          ip("10.0.0.61"), ip("10.0.0.62"), ip("10.0.0.63")}));
  EXPECT_EQ(progress_.size(), table.size() + field_.probed().size())
      << "each row reported once, and a probed row once more as its probe begins";
}

TEST_F(PlanRunnerTest, ProbesThatCannotStartWithinTheBoundAreNeverTakenAsFree) {
  for (std::uint8_t i = 1; i <= 3; ++i) addDevice(i, ("10.0.0." + std::to_string(20 + i)).c_str());
  // Every probe takes one simulated second.
  field_.probesTake(1000ms);
  RunnerLimits limits;
  limits.probes = {1, 1500ms};  // one at a time: the third would start at 2 s

  const PlanResult result = runner(limits).check(
      {row(2, 1, "10.0.0.51"), row(3, 2, "10.0.0.52"), row(4, 3, "10.0.0.53")});

  // Only two probes fit within the bound. The third row is never probed, and it becomes a conflict
  // with this detail rather than being taken as Ready.
  EXPECT_EQ(statuses(result), (std::vector{RowStatus::Ready, RowStatus::Ready, RowStatus::Conflict}));
  EXPECT_EQ(result.rows[2].detail, "the address could not be checked in time");
  EXPECT_EQ(field_.probed().size(), 2u);
}

TEST_F(PlanRunnerTest, ParallelProbesKeepEachResultWithItsAddress) {
  std::vector<std::uint32_t> addresses;
  for (std::uint32_t i = 0; i < 600; ++i) {
    addresses.push_back(ip("10.1.0.0") + i);
    // Every seventh address, starting at index 3, belongs to a host whose MAC ends in i mod 251. A
    // result placed in the wrong slot would therefore show as a wrong outcome or a wrong last
    // byte.
    if (i % 7 == 3) field_.addHost(addresses.back(), MacId{0x02, 0, 0, 0, 0x01, static_cast<std::uint8_t>(i % 251)});
  }
  // Up to 256 probes at once within 10 s; the results come back in the order of the addresses
  // given.
  const auto checks = probeInParallel(field_, addresses, clock_, {256, 10s}, {});
  ASSERT_EQ(checks.size(), addresses.size());
  for (std::uint32_t i = 0; i < addresses.size(); ++i) {
    ASSERT_TRUE(checks[i].has_value()) << i;
    const bool held = i % 7 == 3;
    EXPECT_EQ(checks[i]->outcome, held ? ProbeOutcome::Answered : ProbeOutcome::Silent) << i;
    if (held) {
      EXPECT_EQ(checks[i]->holder->back(), i % 251) << i;
    }
  }
}

TEST_F(PlanRunnerTest, RunSendsEveryRecord0BeforeAnyRecord7WithAPauseAfterEachRound) {
  addDevice(1, "10.0.0.21");
  addDevice(2, "10.0.0.22");
  addDevice(3, "10.0.0.23");
  RunnerLimits limits;
  // A zero bound skips verification, so the clock records only the query's wait and the two
  // pauses.
  limits.verifyBound = 0ms;
  // The third row names a MAC that no device has, so it is NotFound and gets no records; the other
  // three devices get two records each, six in all.
  const ValidPlan plan = validOf({row(2, 1, "10.0.0.51"), row(3, 2, "10.0.0.52"),
                                  row(4, 4, "10.0.0.54"), row(5, 3, "10.0.0.53")});

  const PlanResult result = runner(limits).run(plan);

  EXPECT_EQ(result.end, PlanEnd::Finished);
  EXPECT_EQ(statuses(result), (std::vector{RowStatus::Written, RowStatus::Written,
                                           RowStatus::NotFound, RowStatus::Written}));
  const std::vector<Datagram> records = field_.records();
  ASSERT_EQ(records.size(), 6u);
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> writes = {
      {ip("10.0.0.21"), ip("10.0.0.51")}, {ip("10.0.0.22"), ip("10.0.0.52")}, {ip("10.0.0.23"), ip("10.0.0.53")}};
  for (std::size_t k = 0; k < writes.size(); ++k) {
    SCOPED_TRACE(k);
    const SetupRecords expected =
        BuildSetupRecords(DeviceClassFromModel(kModel), writes[k].second, 0xFFFFFF00u, ip("10.0.0.1"));
    // The first three records are the Record0s and the last three the Record7s, each round in row
    // order.
    const Datagram& record0 = records[k];
    const Datagram& record7 = records[k + 3];
    EXPECT_EQ(record0.destination, writes[k].first);
    EXPECT_EQ(record7.destination, writes[k].first);
    EXPECT_EQ(record0.bytes, std::vector<std::uint8_t>(expected.record0.begin(), expected.record0.end()));
    EXPECT_EQ(record7.bytes, std::vector<std::uint8_t>(expected.record7.begin(), expected.record7.end()));
    EXPECT_GE(record7.at - record0.at, 500ms);
  }
  // The query's wait, then one pause after each round of records, and no verification.
  EXPECT_EQ(clock_.sleeps(), (std::vector<std::chrono::milliseconds>{2000ms, 500ms, 500ms}));
  EXPECT_EQ(field_.queries(), 1u);
}

TEST_F(PlanRunnerTest, ARefusedRecord0FailsThatRowAloneAndItGetsNoRecord7) {
  addDevice(1, "10.0.0.21");
  addDevice(2, "10.0.0.22");
  // Every send to the first device is refused, so its Record0 fails, and it is then given no
  // Record7 while the second device still gets both.
  field_.failSendTo(ip("10.0.0.21"));
  RunnerLimits limits;
  limits.verifyBound = 0ms;

  const PlanResult result =
      runner(limits).run(validOf({row(2, 1, "10.0.0.51"), row(3, 2, "10.0.0.52")}));

  EXPECT_EQ(statuses(result), (std::vector{RowStatus::WriteFailed, RowStatus::Written}));
  EXPECT_EQ(result.rows[0].detail, "Setup-Record0 could not be sent: refused");
  EXPECT_EQ(result.rows[0].foundAt, "10.0.0.21");
  for (const Datagram& record : field_.records()) EXPECT_EQ(record.destination, ip("10.0.0.22"));
  EXPECT_EQ(field_.records().size(), 2u);
}

TEST_F(PlanRunnerTest, VerificationTellsConfirmedFromStillAtOldAddressFromNotSeen) {
  // One device for each verdict: one reappears at its new address, one ignores the records and
  // stays where it was, and one restarts too slowly for the 5 s bound.
  addDevice(1, "10.0.0.21", [](auto& d) { d.restartsAt = ip("10.0.0.51"); });
  addDevice(2, "10.0.0.22", [](auto& d) { d.appliesRecords = false; });
  addDevice(3, "10.0.0.23", [](auto& d) { d.restartsAt = ip("10.0.0.53"); d.restartTakes = 60s; });
  RunnerLimits limits;
  limits.verifyBound = 5s;
  limits.verifyRound = 1s;
  const auto start = clock_.now();

  const PlanResult result = runner(limits).run(
      validOf({row(2, 1, "10.0.0.51"), row(3, 2, "10.0.0.52"), row(4, 3, "10.0.0.53")}));

  EXPECT_EQ(statuses(result), (std::vector{RowStatus::Confirmed, RowStatus::StillAtOldAddress,
                                           RowStatus::NotSeen}));
  EXPECT_EQ(result.rows[1].detail, "answered from 10.0.0.22, not from 10.0.0.52");
  EXPECT_EQ(result.rows[2].detail, "no answer within 5 s");
  EXPECT_EQ(result.rows[0].foundAt, "10.0.0.21") << "where it was found stays known";
  // Within the bound: the first query's wait, the two pauses, then rounds of 1 s.
  EXPECT_LE(clock_.now() - start, 2000ms + 1000ms + 5s);
  // The run's first query plus five verification rounds of 1 s each, until the bound runs out.
  EXPECT_EQ(field_.queries(), 1u + 5u);
  // Each row's changes in order; the confirmation as soon as it was seen.
  const std::vector<std::pair<std::size_t, RowStatus>> expected = {
      {0, RowStatus::Pending},   {1, RowStatus::Pending},   {2, RowStatus::Pending},
      {0, RowStatus::Ready},     {1, RowStatus::Ready},     {2, RowStatus::Ready},
      {0, RowStatus::Written},   {1, RowStatus::Written},   {2, RowStatus::Written},
      {0, RowStatus::Confirmed}, {1, RowStatus::StillAtOldAddress}, {2, RowStatus::NotSeen}};
  EXPECT_EQ(progress_, expected);
}

TEST_F(PlanRunnerTest, VerificationEndsAsSoonAsEveryDeviceIsConfirmed) {
  addDevice(1, "10.0.0.21", [](auto& d) { d.restartsAt = ip("10.0.0.51"); d.restartTakes = 1500ms; });
  RunnerLimits limits;
  limits.verifyBound = 30s;
  limits.verifyRound = 1s;

  const PlanResult result = runner(limits).run(validOf({row(2, 1, "10.0.0.51")}));

  EXPECT_EQ(statuses(result), std::vector{RowStatus::Confirmed});
  // Record7 at 2.5 s, up at 4 s: the rounds at 3 s (silent), 4 s (answers) and no more.
  EXPECT_EQ(field_.queries(), 3u);
}

TEST_F(PlanRunnerTest, AVerificationQueryThatCannotBeSentLeavesTheRowsWrittenAndSaysWhy) {
  addDevice(1, "10.0.0.21", [](auto& d) { d.restartsAt = ip("10.0.0.51"); });
  RunnerLimits limits;
  limits.verifyBound = 10s;
  // Once a row is reported Written, every query fails, so the first verification query cannot go
  // out, while the run itself still ends Finished.
  PlanRunner failing(field_, clock_, limits, [&](std::size_t, const RowOutcome& outcome) {
    if (outcome.status == RowStatus::Written) field_.failQueries(true);
  });

  const PlanResult result = failing.run(validOf({row(2, 1, "10.0.0.51")}));

  EXPECT_EQ(result.end, PlanEnd::Finished);
  EXPECT_EQ(statuses(result), std::vector{RowStatus::Written});
  EXPECT_EQ(result.rows[0].detail, "not verified: the query could not be sent: network is down");
}

TEST_F(PlanRunnerTest, DeclinedOrFailedQueryWritesNothing) {
  addDevice(1, "10.0.0.21");
  const ValidPlan plan = validOf({row(2, 1, "10.0.0.51")});

  std::vector<RowOutcome> asked;
  RunChoices declining;
  // The confirm choice sees the checked rows before any record goes out; declining ends the run
  // with the rows left Ready.
  declining.confirm = [&](const std::vector<RowOutcome>& checked) {
    asked = checked;
    return WriteConsent::Declined;
  };
  PlanResult result = runner().run(plan, {}, declining);
  EXPECT_EQ(result.end, PlanEnd::Declined);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].status, RowStatus::Ready);
  EXPECT_EQ(statuses(result), std::vector{RowStatus::Ready});

  const std::size_t probes = field_.probed().size();
  field_.failQueries(true);
  // A failed first query ends the run before any probe: the row stays Pending and the probe count
  // does not change.
  result = runner().run(plan);
  EXPECT_EQ(result.end, PlanEnd::QueryFailed);
  EXPECT_EQ(result.detail, "network is down");
  EXPECT_EQ(statuses(result), std::vector{RowStatus::Pending});
  EXPECT_TRUE(field_.records().empty());
  EXPECT_EQ(field_.probed().size(), probes);
}

TEST_F(PlanRunnerTest, AStopEndsTheRunAtTheNextStepAndNeverHalfWritesADevice) {
  addDevice(1, "10.0.0.21", [](auto& d) { d.restartsAt = ip("10.0.0.51"); d.restartTakes = 60s; });
  addDevice(2, "10.0.0.22", [](auto& d) { d.restartsAt = ip("10.0.0.52"); d.restartTakes = 60s; });
  const ValidPlan plan = validOf({row(2, 1, "10.0.0.51"), row(3, 2, "10.0.0.52")});

  {
    SCOPED_TRACE("asked for before the run");
    std::stop_source stop;
    // A stop requested before the run ends it before even the first query.
    stop.request_stop();
    const PlanResult result = runner().run(plan, stop.get_token());
    EXPECT_EQ(result.end, PlanEnd::Stopped);
    EXPECT_EQ(field_.queries(), 0u);
  }
  {
    SCOPED_TRACE("asked for while the first record goes out");
    std::stop_source stop;
    RunnerLimits limits;
    limits.verifyBound = 30s;
    PlanRunner stopping(field_, clock_, limits, [&](std::size_t, const RowOutcome& outcome) {
      // The stop comes at the first Written report, yet each device still gets both records; only
      // verification is skipped, and each row says why.
      if (outcome.status == RowStatus::Written) stop.request_stop();
    });
    const PlanResult result = stopping.run(plan, stop.get_token());
    EXPECT_EQ(result.end, PlanEnd::Stopped);
    EXPECT_EQ(statuses(result), (std::vector{RowStatus::Written, RowStatus::Written}));
    EXPECT_EQ(result.rows[1].detail, "not verified: the run was stopped");
    EXPECT_EQ(field_.records().size(), 4u) << "both devices got both records";
    EXPECT_EQ(field_.queries(), 1u) << "no verification query after the stop";
  }
}

TEST_F(PlanRunnerTest, AStopDuringThePauseBetweenTheRoundsStillGivesEveryDeviceBothRecordsAndKeepsThem) {
  addDevice(1, "10.0.0.21", [](auto& d) { d.restartsAt = ip("10.0.0.51"); });
  addDevice(2, "10.0.0.22", [](auto& d) { d.restartsAt = ip("10.0.0.52"); });
  std::stop_source stop;
  clock_.onSleep([&](std::chrono::milliseconds slept) {
    if (slept == 500ms && field_.records().size() == 2) stop.request_stop();  // Record0s out
  });
  // The hooks log the wave in order: it begins, each row is kept, it ends, then each row's
  // verification is reported. After the stop the rows are reported with status written, since
  // nothing was verified.
  std::vector<std::string> events;
  RunChoices choices;
  choices.hooks.waveBegins = [&] { events.push_back("begins"); };
  choices.hooks.waveEnds = [&] { events.push_back("ends"); };
  choices.hooks.written = [&](const std::vector<std::size_t>& rows, const std::vector<RowOutcome>& outcomes,
                              std::string&) {
    for (const std::size_t i : rows) events.push_back("kept " + rowStatusWord(outcomes[i].status));
    return true;
  };
  choices.hooks.verified = [&](const std::vector<std::size_t>& rows, const std::vector<RowOutcome>& outcomes) {
    for (const std::size_t i : rows) events.push_back("verified " + rowStatusWord(outcomes[i].status));
  };

  const PlanResult result =
      runner().run(validOf({row(2, 1, "10.0.0.51"), row(3, 2, "10.0.0.52")}), stop.get_token(), choices);

  EXPECT_EQ(result.end, PlanEnd::Stopped);
  // anyRecordSent tells the caller that records went out even though the run was stopped.
  EXPECT_TRUE(result.anyRecordSent);
  EXPECT_EQ(field_.records().size(), 4u) << "both devices got both records";
  EXPECT_EQ(field_.queries(), 1u) << "nothing verified after the stop";
  EXPECT_EQ(events, (std::vector<std::string>{"begins", "kept written", "kept written", "ends",
                                              "verified written", "verified written"}));
}

TEST_F(PlanRunnerTest, WavesFitTheNeighbourTableSoThatNoDatagramIsDropped) {
  // Fifteen devices on a table of ten entries: no wave may need more entries than are free.
  constexpr int kDevices = 15;
  std::vector<PlanRow> rows;
  for (int i = 1; i <= kDevices; ++i) {
    const std::string now = "10.0.0." + std::to_string(100 + i);
    const std::string next = "10.0.0." + std::to_string(20 + i);
    addDevice(static_cast<std::uint8_t>(i), now.c_str(), [&](auto& d) { d.restartsAt = ip(next.c_str()); });
    rows.push_back(row(i + 1, static_cast<std::uint8_t>(i), next.c_str()));
  }
  // A table of ten entries. Each device needs one entry for its records and one for its answer
  // from the new address, so a wave may hold at most five devices.
  field_.limitNeighbours(10);
  std::vector<std::size_t> waves;
  RunChoices choices;
  choices.hooks.written = [&](const std::vector<std::size_t>& wave, const std::vector<RowOutcome>&, std::string&) {
    waves.push_back(wave.size());
    return true;
  };

  const PlanResult result = runner().run(validOf(rows), {}, choices);

  EXPECT_EQ(field_.dropped(), 0u);
  EXPECT_EQ(statuses(result), std::vector<RowStatus>(kDevices, RowStatus::Confirmed));
  ASSERT_GT(waves.size(), 1u);
  for (const std::size_t size : waves) EXPECT_LE(size, 5u) << "half the table: records, then the answers";
  // Each device's Setup-Record7 follows its own Setup-Record0 within its wave.
  std::map<std::uint32_t, Clock::TimePoint> record0At;
  for (const Datagram& record : field_.records()) {
    // The two records are told apart by length; each Record7 must follow its own device's Record0
    // by exactly the 500 ms pause.
    if (record.bytes.size() == kSetupRecord0Length) {
      record0At[record.destination] = record.at;
    } else {
      ASSERT_EQ(record0At.count(record.destination), 1u);
      EXPECT_EQ(record.at - record0At[record.destination], 500ms);
    }
  }
}

TEST_F(PlanRunnerTest, DevicesInPlaceAreLeftAloneUnlessRewrittenAndThenConfirmedOnlyAfterARestart) {
  // Both devices already sit at their planned addresses: one restarts when written, the other
  // ignores records and never restarts.
  addDevice(1, "10.0.0.51", [](auto& d) { d.restartTakes = 2500ms; });
  addDevice(2, "10.0.0.52", [](auto& d) { d.appliesRecords = false; });
  const ValidPlan plan = validOf({row(2, 1, "10.0.0.51"), row(3, 2, "10.0.0.52")});

  // By default rows found in place are not written.
  PlanResult result = runner().run(plan);
  EXPECT_EQ(statuses(result), (std::vector{RowStatus::InPlace, RowStatus::InPlace}));
  EXPECT_TRUE(field_.records().empty());

  RunChoices rewrite;
  // ReadyAndInPlace writes the in-place rows too. A device seen again at the same address is then
  // Confirmed only when it shows a restart, and otherwise NotRestarted.
  rewrite.unasked = WriteConsent::ReadyAndInPlace;
  result = runner().run(plan, {}, rewrite);
  EXPECT_EQ(statuses(result), (std::vector{RowStatus::Confirmed, RowStatus::NotRestarted}));
  EXPECT_NE(result.rows[1].detail.find("no sign that it restarted"), std::string::npos) << result.rows[1].detail;
  EXPECT_EQ(field_.records().size(), 4u);
}

TEST_F(PlanRunnerTest, AWaveWhoseRowsCannotBeKeptEndsTheRunBeforeTheNextWave) {
  for (std::uint8_t i = 1; i <= 4; ++i) addDevice(i, ("10.0.0." + std::to_string(20 + i)).c_str());
  field_.limitNeighbours(4);  // waves of two
  RunnerLimits limits;
  limits.verifyBound = 0ms;
  RunChoices choices;
  // The written hook refuses the first wave and gives its reason. The run ends before the second
  // wave, leaving those rows Ready, while the first two are Written with their four records out.
  choices.hooks.written = [](const std::vector<std::size_t>&, const std::vector<RowOutcome>&, std::string& why) {
    why = "No space left on device";
    return false;
  };

  const PlanResult result = runner(limits).run(
      validOf({row(2, 1, "10.0.0.51"), row(3, 2, "10.0.0.52"), row(4, 3, "10.0.0.53"), row(5, 4, "10.0.0.54")}),
      {}, choices);

  EXPECT_EQ(result.end, PlanEnd::JournalFailed);
  EXPECT_EQ(result.detail, "No space left on device");
  EXPECT_EQ(statuses(result), (std::vector{RowStatus::Written, RowStatus::Written, RowStatus::Ready, RowStatus::Ready}));
  EXPECT_EQ(field_.records().size(), 4u);
}

// The run's history as the journal keeps it: each wave's devices before their verification,
// "pending", then a line per verification, all of the context's user, host and time.
TEST_F(PlanRunnerTest, TheJournalKeepsEachWrittenDeviceThenItsVerification) {
  addDevice(1, "10.0.0.21", [](auto& d) { d.restartsAt = ip("10.0.0.51"); });
  addDevice(2, "10.0.0.22", [](auto& d) { d.silent = true; });
  addDevice(3, "10.0.0.23", [](auto& d) { d.restartsAt = ip("10.0.0.53"); d.restartTakes = 60s; });
  RunnerLimits limits;
  limits.verifyBound = 5s;
  limits.verifyRound = 1s;
  const ValidPlan plan = validOf({row(2, 1, "10.0.0.51"), row(3, 2, "10.0.0.52"), row(4, 3, "10.0.0.53")});
  // A fixed user, host and clock, so every journal line can be compared field by field.
  const RunContext context{"ada", "bench", [] { return std::chrono::sys_days{std::chrono::December / 17 / 2026}; }};
  FakeHistoryStore store;
  // The journal takes the store, the context, a program name, an adapter name and address, a run
  // id and the plan rows; its hooks are then given to the runner.
  RunJournal journal(store, context, "netvell-cli", {"LAN 1", "10.0.0.2"}, "20261217T000000Z-3f9a1c", plan.rows(),
                     true);
  std::vector<std::string> keptBeforeVerification;
  RunChoices choices;
  // The second argument runs after a wave's lines are kept and before its verification, so this
  // snapshot holds only the written lines.
  choices.hooks = journal.hooks({}, [&] { keptBeforeVerification = store.lines(); });

  const PlanResult result = runner(limits).run(plan, {}, choices);

  EXPECT_EQ(statuses(result), (std::vector{RowStatus::Confirmed, RowStatus::NotFound, RowStatus::NotSeen}));
  EXPECT_EQ(journal.problem(), std::nullopt);
  EXPECT_EQ(journal.verificationFailure(), std::nullopt);
  ASSERT_EQ(keptBeforeVerification.size(), 2u) << "the device not found is not written";
  for (const std::string& line : keptBeforeVerification) {
    const std::optional<HistoryLine> parsed = parseHistoryLine(line);
    ASSERT_TRUE(parsed && std::holds_alternative<HistoryEntry>(*parsed)) << line;
    const HistoryEntry& entry = std::get<HistoryEntry>(*parsed);
    EXPECT_EQ(entry.verification, "pending");
    EXPECT_EQ(entry.outcome, "written");
    EXPECT_EQ(entry.run, "20261217T000000Z-3f9a1c");
    EXPECT_EQ(entry.program, "netvell-cli");
    EXPECT_EQ(entry.adapterName, "LAN 1");
    EXPECT_EQ(entry.time, "2026-12-17T00:00:00Z");
    EXPECT_EQ(entry.user, "ada");
    EXPECT_EQ(entry.host, "bench");
  }
  const HistoryFile after = store.read();
  // Two written lines plus two verification lines, each verification matched to its written entry,
  // so no line is left bad or unmatched.
  EXPECT_EQ(store.lines().size(), 4u);
  EXPECT_TRUE(after.badLines.empty());
  EXPECT_TRUE(after.unmatchedLines.empty());
  ASSERT_EQ(after.entries.size(), 2u);
  EXPECT_EQ(after.entries[0].verification, "confirmed");
  EXPECT_EQ(after.entries[1].verification, "not-seen");
}

// What the store cannot keep is said in its own words: a wave's lines end the run.
TEST_F(PlanRunnerTest, AWaveTheStoreCannotKeepEndsTheRunInTheStoresWords) {
  for (std::uint8_t i = 1; i <= 4; ++i) addDevice(i, ("10.0.0." + std::to_string(20 + i)).c_str());
  field_.limitNeighbours(4);  // waves of two
  const ValidPlan plan =
      validOf({row(2, 1, "10.0.0.51"), row(3, 2, "10.0.0.52"), row(4, 3, "10.0.0.53"), row(5, 4, "10.0.0.54")});
  const RunContext context{"ada", "bench", [] { return std::chrono::system_clock::time_point{}; }};
  RunnerLimits limits;
  limits.verifyBound = 0ms;
  FakeHistoryStore store;
  // With the store set to fail, the journal reports the problem as soon as it is built, before the
  // run starts.
  store.failWith("cannot write to /state/netvell/history.jsonl: No space left on device");
  RunJournal journal(store, context, "netvell", {"LAN 1", "10.0.0.2"}, "run", plan.rows(), false);
  EXPECT_EQ(journal.problem(), "cannot write to /state/netvell/history.jsonl: No space left on device");
  RunChoices choices;
  choices.hooks = journal.hooks();

  const PlanResult result = runner(limits).run(plan, {}, choices);

  // The first wave cannot be kept, so the run ends with the store's message: two rows Written, two
  // left Ready, and nothing stored.
  EXPECT_EQ(result.end, PlanEnd::JournalFailed);
  EXPECT_EQ(result.detail, "cannot write to /state/netvell/history.jsonl: No space left on device");
  EXPECT_EQ(statuses(result), (std::vector{RowStatus::Written, RowStatus::Written, RowStatus::Ready, RowStatus::Ready}));
  EXPECT_TRUE(store.lines().empty());
}

// A verification's line that cannot be kept leaves the devices' lines and the run as they
// are; the journal says why.
TEST_F(PlanRunnerTest, AVerificationTheStoreCannotKeepIsTheJournalsFailure) {
  addDevice(1, "10.0.0.21", [](auto& d) { d.restartsAt = ip("10.0.0.51"); });
  addDevice(2, "10.0.0.22", [](auto& d) { d.restartsAt = ip("10.0.0.52"); });
  RunnerLimits limits;
  limits.verifyBound = 5s;
  const ValidPlan plan = validOf({row(2, 1, "10.0.0.51"), row(3, 2, "10.0.0.52")});
  const RunContext context{"ada", "bench", [] { return std::chrono::system_clock::time_point{}; }};
  FakeHistoryStore store;
  RunJournal journal(store, context, "netvell", {"LAN 1", "10.0.0.2"}, "run", plan.rows(), true);
  RunChoices choices;
  // The store fails only after the wave's lines are kept, so only the verification line is lost.
  choices.hooks = journal.hooks({}, [&] { store.failWith("cannot write to h.jsonl: Input/output error"); });

  const PlanResult result = runner(limits).run(plan, {}, choices);

  // The run still finishes and its rows stay Confirmed; the lost line is reported only through
  // verificationFailure.
  EXPECT_EQ(result.end, PlanEnd::Finished);
  EXPECT_EQ(statuses(result), (std::vector{RowStatus::Confirmed, RowStatus::Confirmed}));
  EXPECT_EQ(journal.verificationFailure(), "cannot write to h.jsonl: Input/output error");
  EXPECT_EQ(store.lines().size(), 2u) << "the devices' own lines";
  EXPECT_EQ(store.appends(), 2u) << "one for the wave, one for its verification";
}

}  // namespace
}  // namespace netvell::commission
