/*
 * Tests what the front ends share around running a plan. reportFormatOf picks JSON or CSV from a
 * file name, and KeptPlanRun runs a plan through a PlanRunner and keeps a history line per written
 * device. runStamp measures elapsed time on a clock, and runFacts fixes a report's facts from the
 * start time. The fixture wires a fake clock, a fake device field and a fake history store, so a
 * run needs no real waiting.
 */
#include "frontend/plan_run.h"

#include <gtest/gtest.h>

#include "commission/history.h"
#include "link/mac_text.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/fake_device_field.h"
#include "tests/fakes/fake_history_store.h"

namespace netvell::frontend {
namespace {

using namespace std::chrono_literals;
using commission::RowOutcome;
using commission::RowStatus;
using testing::FakeClock;
using testing::FakeDeviceField;

MacId mac(std::uint8_t last) { return {0x00, 0x20, 0x4A, 0x00, 0x00, last}; }

TEST(PlanRun, AReportIsJsonWhenItsNameEndsSo) {
  // Only a name whose last extension is .json, in any letter case, is JSON; a bare "json", a later
  // extension and an empty name all fall to CSV.
  const std::pair<const char*, ReportFormat> rows[] = {
      {"report.json", ReportFormat::Json}, {"/tmp/REPORT.Json", ReportFormat::Json},
      {"report.csv", ReportFormat::Csv},   {"json", ReportFormat::Csv},
      {"report.json.txt", ReportFormat::Csv}, {"", ReportFormat::Csv},
  };
  for (const auto& [name, format] : rows) EXPECT_EQ(reportFormatOf(name), format) << name;
}

// Two devices: one restarts at its new address, one at its old one.
class KeptPlanRunTest : public ::testing::Test {
 protected:
  // Both devices take one second to restart, but only the first comes back at a new address, the
  // one its plan row asks for; the second stays at its old address.
  KeptPlanRunTest() {
    for (const std::uint8_t last : {std::uint8_t{1}, std::uint8_t{2}}) {
      FakeDeviceField::Device device;
      device.address = 0x0A000014u + last;  // 10.0.0.21, .22
      if (last == 1) device.restartsAt = 0x0A000033u;
      device.restartTakes = 1s;
      field_.addDevice(mac(last), device);
    }
    // validPlan gives nothing for a plan that breaks a rule, so each test first asserts plan_.
    plan_ = commission::validPlan(commission::parsePlan(
        "label,model,mac,ip,mask,gateway\n"
        "a,Velmar K-3320-11,00-20-4A-00-00-01,10.0.0.51,255.255.255.0,10.0.0.1\n"
        "b,Velmar K-3320-11,00-20-4A-00-00-02,10.0.0.52,255.255.255.0,10.0.0.1\n"));
  }

  // Runs the plan once and returns what the history store then holds. The consent callback must be
  // asked exactly once and always answers Ready, and no verification failure may be reported.
  std::vector<commission::HistoryEntry> run(commission::RunnerLimits limits, std::stop_source stop = {}) {
    commission::PlanRunner runner(field_, clock_, limits);
    KeptPlanRun kept(history_, context_, "netvell", {"LAN 1", "10.0.0.2"}, "run-1", *plan_, limits);
    int asked = 0;
    const commission::PlanResult result = kept.run(runner, stop.get_token(), [&](const std::vector<RowOutcome>&) {
      ++asked;
      return commission::WriteConsent::Ready;
    });
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(kept.verificationFailure());
    EXPECT_EQ(result.rows.size(), 2u);
    return history_.read().entries;
  }

  FakeClock clock_;
  FakeDeviceField field_{clock_};
  std::optional<commission::ValidPlan> plan_;
  netvell::testing::FakeHistoryStore history_;
  // The context's clock returns a fixed time point, so history lines do not depend on the wall
  // clock.
  const commission::RunContext context_{"tech", "bench", [] { return std::chrono::system_clock::time_point{}; }};
};

TEST_F(KeptPlanRunTest, EveryWrittenDeviceHasItsLineAndItsVerificationWhereTheLimitsGiveItTime) {
  ASSERT_TRUE(plan_);
  commission::RunnerLimits limits;
  // Five seconds covers both one-second restarts on the fake clock, so the first device is
  // confirmed and the second is seen still at its old address.
  limits.verifyBound = 5s;
  const std::vector<commission::HistoryEntry> verified = run(limits);
  ASSERT_EQ(verified.size(), 2u);
  EXPECT_EQ(verified[0].program, "netvell");
  EXPECT_EQ(verified[0].run, "run-1");
  EXPECT_EQ(verified[0].adapterName, "LAN 1");
  EXPECT_EQ(verified[0].outcome, "written");
  EXPECT_EQ(verified[0].verification, "confirmed");
  EXPECT_EQ(verified[1].verification, "still-at-old-address");
}

TEST_F(KeptPlanRunTest, WithoutTimeToVerifyTheWrittenDevicesKeepTheirLinesWithVerificationOff) {
  ASSERT_TRUE(plan_);
  commission::RunnerLimits unverified;
  // A zero bound leaves no time to verify, but both written devices still keep their lines.
  unverified.verifyBound = 0ms;
  const std::vector<commission::HistoryEntry> entries = run(unverified);
  ASSERT_EQ(entries.size(), 2u);
  for (const commission::HistoryEntry& entry : entries) EXPECT_EQ(entry.verification, "off") << entry.mac;
}

// Both front ends keep a stopped run alike: the written devices' lines stay, and a
// verification cut short says so.
TEST_F(KeptPlanRunTest, AStopDuringTheVerificationKeepsTheWrittenDevicesWithVerificationOff) {
  ASSERT_TRUE(plan_);
  commission::RunnerLimits limits;
  limits.verifyBound = 60s;
  std::stop_source stop;
  // Stopped once the records are out, as closing the window or Ctrl+C does.
  clock_.onSleep([&](std::chrono::milliseconds) {
    if (field_.records().size() == 4) stop.request_stop();
  });
  const std::vector<commission::HistoryEntry> stopped = run(limits, stop);
  ASSERT_EQ(stopped.size(), 2u) << "both written devices are kept";
  for (const commission::HistoryEntry& entry : stopped) {
    EXPECT_EQ(entry.outcome, "written");
    EXPECT_EQ(entry.verification, "off") << entry.mac;
  }
}

TEST(PlanRun, AStampTakesTheTimeSinceTheStart) {
  FakeClock clock;
  const Clock::TimePoint start = clock.now();
  clock.advance(1234ms);
  const commission::RunStamp stamp = runStamp("run-1", start, clock);
  EXPECT_EQ(stamp.id, "run-1");
  EXPECT_EQ(stamp.elapsed, 1234ms);
}

// Both front ends write these facts, so a report reads the same whoever wrote it.
TEST(PlanRun, AReportsFactsAreTheContextsAtTheStartInUtc) {
  using namespace std::chrono;
  const commission::RunContext context{"tech", "bench-3", [] { return sys_days{2026y / 1 / 1}; }};
  const commission::RunFacts facts =
      runFacts(context, sys_days{2026y / 12 / 17} + 13h + 12min + 5s + 700ms, "10.77.1.5", "netvell-cli", "1.5.0");
  // The 700 ms of the start are dropped from the text, and the context's own clock, set to another
  // day, is not used.
  EXPECT_EQ(facts.time, "2026-12-17T13:12:05Z") << "the start, not the context's now";
  EXPECT_EQ(facts.user, "tech");
  EXPECT_EQ(facts.host, "bench-3");
  EXPECT_EQ(facts.adapterAddress, "10.77.1.5");
  EXPECT_EQ(facts.program, "netvell-cli");
  EXPECT_EQ(facts.version, "1.5.0");
}

}  // namespace
}  // namespace netvell::frontend
