/*
 * Drives the controller that runs discovery, address fill, check and assignment through fakes for
 * the clock, device field, interface tables and history store, plus a run thread that each test
 * drains to finish the work. SheetRows stands for the table and records which rows received
 * outcomes and how often they were settled. RecordingView records all the window is told and
 * answers the write question. Each test starts one run, drains the thread, then compares row
 * statuses, records sent, history lines and the messages said.
 */
#include "frontend/commission_runs.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "frontend/commission_texts.h"
#include "frontend/fill.h"
#include "frontend/run_rows.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/fake_device_field.h"
#include "tests/fakes/fake_history_store.h"
#include "tests/fakes/fake_interface_tables.h"
#include "tests/fakes/fake_run_thread.h"

namespace netvell::frontend {
namespace {

using namespace std::chrono_literals;
using commission::RowOutcome;
using commission::RowStatus;
using commission::WriteConsent;
using testing::FakeClock;
using testing::FakeDeviceField;
using testing::FakeRunThread;

// The last byte matches the plan rows' MAC cells ending -01, -02 and -03.
MacId mac(std::uint8_t last) { return {0x00, 0x20, 0x4A, 0x00, 0x00, last}; }

// An outcome with only a status, used to seed rows before a run.
RowOutcome outcome(RowStatus status) {
  RowOutcome made;
  made.status = status;
  return made;
}

// The table over a PlanSheet, recording which rows got outcomes, in order.
class SheetRows final : public PlanRows {
 public:
  const PlanSheet& sheet() const override { return sheet_; }
  void addAnswers(const std::vector<DiscoveredDevice>& devices) override { sheet_.addAnswers(devices); }
  void fillAddresses(const std::vector<std::string>& ips, const std::string& mask, const std::string& gateway,
                     const std::string& model) override {
    sheet_.fillAddresses(ips, mask, gateway, model);
  }
  // Records each row given an outcome, so a test can check that a run touched only its own rows.
  void setOutcome(std::size_t row, const RowOutcome& outcome) override {
    sheet_.setOutcome(row, outcome);
    changed.push_back(row);
  }
  // Counted so a test can check that rows were placed anew in batches, fewer times than there were
  // outcomes.
  void outcomesSettled() override { ++settled; }

  PlanSheet sheet_;
  std::vector<std::size_t> changed;
  int settled = 0;
};

// What the window is told; the write question answered with `consent`.
class RecordingView final : public RunView {
 public:
  void say(const StatusText& status) override { said.push_back(status); }
  void setRunning(bool running, const std::string& name) override { runs.emplace_back(running, name); }
  void showProgress(const RunProgress& shown) override { progress.push_back(shown); }
  void showBusy() override { ++busy; }
  void showNothingDone() override { ++nothingDone; }
  void startTicking() override { ticking = true; }
  void stopTicking() override { ticking = false; }
  // Records the question, then runs whenAsked, where a test may stop the run, before answering.
  // With consent empty the callback is never called, so the run is left waiting.
  void askToWrite(const std::string& question, const std::string&,
                  std::function<void(WriteConsent)> answered) override {
    questions.push_back(question);
    if (whenAsked) whenAsked();
    if (consent) answered(*consent);
  }

  // Empty when nothing was said.
  std::string lastSaid() const { return said.empty() ? std::string() : said.back().text; }

  std::vector<StatusText> said;
  std::vector<std::pair<bool, std::string>> runs;
  std::vector<RunProgress> progress;
  int busy = 0;
  int nothingDone = 0;
  bool ticking = false;
  std::vector<std::string> questions;
  std::optional<WriteConsent> consent = WriteConsent::Ready;  // none: never answered
  std::function<void()> whenAsked;
};

const AdapterChoice kLan{"eth1", "LAN 1", "Test adapter", "10.0.0.2", "255.255.255.0", "10.0.0.1"};

// Three devices at 10.0.0.21-23, the table's rows for them in that order (new addresses
// 10.0.0.51-53); the first and the third restart at their new address, the second keeps its old one.
class CommissionRunsTest : public ::testing::Test {
 protected:
  CommissionRunsTest() {
    for (const std::uint8_t last : {std::uint8_t{1}, std::uint8_t{2}, std::uint8_t{3}}) {
      FakeDeviceField::Device device;
      device.address = 0x0A000014u + last;
      if (last != 2) device.restartsAt = 0x0A000032u + last;
      device.restartTakes = 1s;
      field_.addDevice(mac(last), device);
    }
    // The verify bound of 5s is longer than each device's 1s restart.
    limits_.verifyBound = 5s;
  }

  // Parses a CSV plan whose three rows, a to c, match devices 1 to 3 in order.
  void loadRows() {
    rows_.sheet_.setRows(sheetPlan("label,model,mac,ip,mask,gateway\n"
                                   "a,Velmar K-3320-11,00-20-4A-00-00-01,10.0.0.51,255.255.255.0,10.0.0.1\n"
                                   "b,Velmar K-3320-11,00-20-4A-00-00-02,10.0.0.52,255.255.255.0,10.0.0.1\n"
                                   "c,Velmar K-3320-11,00-20-4A-00-00-03,10.0.0.53,255.255.255.0,10.0.0.1\n",
                                   "plan.csv")
                             .rows);
  }

  // Builds the controller on first use, so a test can set busy_, the history failure or the rows
  // before it exists. The opener returns Busy with busy_'s text when set, otherwise a Segment over
  // the fake field. The last port supplies the user "tech" and a clock that returns a default time
  // point.
  CommissionRuns& runs() {
    if (!runs_) {
      const CommissionPorts ports{tables_,
                                  [this](const AdapterChoice&) {
                                    if (busy_) return SegmentOpening{SegmentEnd::Busy, nullptr, *busy_};
                                    return SegmentOpening{SegmentEnd::Opened, std::make_unique<Segment>(field_), {}};
                                  },
                                  clock_,
                                  limits_,
                                  history_,
                                  {"tech", "bench", [] { return std::chrono::system_clock::time_point{}; }}};
      // "9.8.7" is what a check reports as facts->version.
      runs_.emplace(ports, thread_, rows_, view_, "9.8.7");
    }
    return *runs_;
  }

  std::vector<RowStatus> statuses() const {
    std::vector<RowStatus> all;
    for (const RowOutcome& outcome : rows_.sheet_.outcomes()) all.push_back(outcome.status);
    return all;
  }

  // Hands the shared fake field to the run, so records sent through it can be read back from
  // field_.
  class Segment final : public OpenSegment {
   public:
    explicit Segment(commission::DeviceField& field) : field_(field) {}
    commission::DeviceField& field() override { return field_; }

   private:
    commission::DeviceField& field_;
  };

  FakeClock clock_;
  FakeDeviceField field_{clock_};
  testing::FakeInterfaceTables tables_;
  testing::FakeHistoryStore history_;
  commission::RunnerLimits limits_;
  std::optional<std::string> busy_;  // the segment cannot be opened, for this reason
  SheetRows rows_;
  RecordingView view_;
  FakeRunThread thread_;  // before the controller: it goes after it
  // Optional, so runs() can build it lazily after each test's setup.
  std::optional<CommissionRuns> runs_;
};

TEST_F(CommissionRunsTest, ARefusedRunSaysWhyAndStartsNothing) {
  struct Case {
    const char* name;
    bool rows;
    bool adapter;
    bool historyFails;
    std::function<void(CommissionRuns&, const std::optional<AdapterChoice>&)> run;
    StatusText said;
  };
  const DeviceAddresses form{0x0A000033u, 0xFFFFFF00u, 0x0A000001u};
  const Case cases[] = {
      {"discover without adapter", true, false, false, [](auto& runs, auto& adapter) { runs.discover(adapter); },
       chooseAdapterFirst()},
      {"fill with a broken form", true, true, false,
       [](auto& runs, auto& adapter) { runs.fill(adapter, {0x0A000033u, 0xFFFFFF00u, 0x0B000001u}, ""); },
       {*fillFormProblem({0x0A000033u, 0xFFFFFF00u, 0x0B000001u}), true}},
      {"fill without rows", false, true, false, [&](auto& runs, auto& adapter) { runs.fill(adapter, form, ""); },
       noRowsToFill()},
      {"fill without adapter", true, false, false, [&](auto& runs, auto& adapter) { runs.fill(adapter, form, ""); },
       chooseAdapterFirst()},
      {"check without rows", false, true, false, [](auto& runs, auto& adapter) { runs.check(adapter); },
       noRowsToCheck()},
      {"check without adapter", true, false, false, [](auto& runs, auto& adapter) { runs.check(adapter); },
       chooseAdapterFirst()},
      {"assign without rows", false, true, false,
       [](auto& runs, auto& adapter) { runs.assign(adapter, RunRows::All, {}); }, noRowsToAssign(false)},
      {"assign selected, none selected", true, true, false,
       [](auto& runs, auto& adapter) { runs.assign(adapter, RunRows::Selected, {}); },
       {"Select the rows to assign first.", true}},
      {"assign without adapter", true, false, false,
       [](auto& runs, auto& adapter) { runs.assign(adapter, RunRows::All, {}); }, chooseAdapterFirst()},
      {"assign, history not writable", true, true, true,
       [](auto& runs, auto& adapter) { runs.assign(adapter, RunRows::All, {}); }, historyNotWritable("disk full")},
  };
  // Confirms that fillFormProblem finds a problem in the form that differs from `form` only in its
  // gateway, 0x0B000001.
  ASSERT_TRUE(fillFormProblem({0x0A000033u, 0xFFFFFF00u, 0x0B000001u}));
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    // The controller is shared across the cases, so the rows, history failure and messages are
    // reset for each one.
    rows_.sheet_.setRows({});
    if (row.rows) loadRows();
    history_.failWith(row.historyFails ? std::optional<std::string>("disk full") : std::nullopt);
    view_.said.clear();
    row.run(runs(), row.adapter ? std::optional<AdapterChoice>(kLan) : std::nullopt);
    // A refusal says exactly one thing, starts no thread and never marks a run as running.
    ASSERT_EQ(view_.said.size(), 1u);
    EXPECT_EQ(view_.said[0].text, row.said.text);
    EXPECT_EQ(view_.said[0].problem, row.said.problem);
    EXPECT_EQ(thread_.starts(), 0);
    EXPECT_TRUE(view_.runs.empty());
  }
}

// One parameter set for an assignment: the rows seeded before the run, the rows it should take,
// and every row's status after it.
struct AssignCase {
  const char* name;
  RunRows which;
  std::vector<std::size_t> selected;
  std::vector<RowStatus> before;  // set before the run
  std::vector<std::size_t> ran;   // the table's rows the run takes
  std::vector<RowStatus> after;
};

// Lets gtest name a failing parameter by its case name.
void PrintTo(const AssignCase& row, std::ostream* out) { *out << row.name; }

class AssignRowsTest : public CommissionRunsTest, public ::testing::WithParamInterface<AssignCase> {};

TEST_P(AssignRowsTest, EachRowOfTheRunGetsItsOwnDevicesOutcome) {
  const AssignCase& row = GetParam();
  loadRows();
  // Seeds statuses before the run, then clears `changed`, so only outcomes set by the run are
  // checked.
  for (std::size_t at = 0; at < row.before.size(); ++at) rows_.sheet_.setOutcome(at, outcome(row.before[at]));
  rows_.changed.clear();
  runs().assign(kLan, row.which, row.selected);
  ASSERT_TRUE(thread_.drain());
  EXPECT_EQ(statuses(), row.after);
  // Every row that received an outcome must be one the run took.
  for (const std::size_t changed : rows_.changed) {
    EXPECT_NE(std::find(row.ran.begin(), row.ran.end(), changed), row.ran.end()) << "row " << changed;
  }
  // Each row taken writes one history entry.
  EXPECT_EQ(history_.read().entries.size(), row.ran.size());
  ASSERT_FALSE(view_.runs.empty());
  // The view is told that the run started under its rows' name and ended with no name.
  EXPECT_EQ(view_.runs.front(), std::make_pair(true, runRowsName(row.which)));
  EXPECT_EQ(view_.runs.back(), std::make_pair(false, std::string()));
  // The bar ends full, counted from the rows the run took.
  ASSERT_FALSE(view_.progress.empty());
  EXPECT_EQ(view_.progress.back().done, view_.progress.back().total);
  EXPECT_GT(view_.progress.back().total, 0u);
  EXPECT_FALSE(view_.ticking);
}

INSTANTIATE_TEST_SUITE_P(
    CommissionRuns, AssignRowsTest,
    ::testing::Values(
        // Chosen in another order than the table's: each row still gets its own device's outcome.
        AssignCase{"Selected", RunRows::Selected, {2, 1}, {}, {1, 2},
                   {RowStatus::Pending, RowStatus::StillAtOldAddress, RowStatus::Confirmed}},
        AssignCase{"RetryFailed", RunRows::Failed, {}, {RowStatus::NotSeen, RowStatus::Confirmed, RowStatus::WriteFailed},
                   {0, 2}, {RowStatus::Confirmed, RowStatus::Confirmed, RowStatus::Confirmed}}),
    [](const ::testing::TestParamInfo<AssignCase>& each) { return std::string(each.param.name); });

// When the write is declined, nothing is sent and no history line is written. The rows end Ready,
// and the message that writing has begun never appears.
TEST_F(CommissionRunsTest, ADeclinedWriteSendsNoRecordAndKeepsNoLine) {
  loadRows();
  view_.consent = WriteConsent::Declined;
  runs().assign(kLan, RunRows::All, {});
  ASSERT_TRUE(thread_.drain());
  EXPECT_EQ(view_.questions.size(), 1u);
  EXPECT_TRUE(field_.records().empty());
  EXPECT_TRUE(history_.lines().empty());
  EXPECT_EQ(statuses(), std::vector<RowStatus>(3, RowStatus::Ready));
  for (const StatusText& said : view_.said) EXPECT_NE(said.text, writingThenLooking().text);
}

TEST_F(CommissionRunsTest, StopWhileTheQuestionIsOpenEndsTheRunWithoutWriting) {
  loadRows();
  // With no answer ever given, the run stays at the question until whenAsked stops it.
  view_.consent.reset();
  view_.whenAsked = [this] { runs().requestStop(); };
  runs().assign(kLan, RunRows::All, {});
  ASSERT_TRUE(thread_.drain());
  EXPECT_EQ(view_.questions.size(), 1u);
  EXPECT_TRUE(field_.records().empty());
  EXPECT_FALSE(runs().running());
}

// With the default Ready consent, all three rows are written: rows 0 and 2 are confirmed at their
// new addresses, and row 1 is found still at its old one.
TEST_F(CommissionRunsTest, AConfirmedWriteIsSaidAndEveryWrittenDeviceGetsItsLine) {
  loadRows();
  runs().assign(kLan, RunRows::All, {});
  ASSERT_TRUE(thread_.drain());
  EXPECT_NE(std::find_if(view_.said.begin(), view_.said.end(),
                         [](const StatusText& said) { return said.text == writingThenLooking().text; }),
            view_.said.end());
  EXPECT_EQ(history_.read().entries.size(), 3u);
  EXPECT_EQ(statuses(), (std::vector<RowStatus>{RowStatus::Confirmed, RowStatus::StillAtOldAddress, RowStatus::Confirmed}));
  // The rows were placed anew as their outcomes came, not once per row.
  EXPECT_GT(rows_.settled, 0);
  // Fewer settles than outcomes shows that outcomes were placed in batches.
  EXPECT_LT(static_cast<std::size_t>(rows_.settled), rows_.changed.size());
}

// Before any run, lastRun has no id and no adapter. After a check, the facts come from kLan's
// address, the version passed to the controller and the user "tech". A check sends no records.
TEST_F(CommissionRunsTest, ACheckKeepsItsFactsForTheReport) {
  EXPECT_TRUE(runs().lastRun().id.empty());
  EXPECT_TRUE(runs().lastAdapter().empty());
  loadRows();
  runs().check(kLan);
  ASSERT_TRUE(thread_.drain());
  EXPECT_EQ(statuses(), std::vector<RowStatus>(3, RowStatus::Ready));
  EXPECT_TRUE(field_.records().empty());
  EXPECT_FALSE(runs().lastRun().id.empty());
  EXPECT_EQ(runs().lastAdapter(), "LAN 1");
  ASSERT_TRUE(runs().lastRun().facts);
  EXPECT_EQ(runs().lastRun().facts->adapterAddress, "10.0.0.2");
  EXPECT_EQ(runs().lastRun().facts->version, "9.8.7");
  EXPECT_EQ(runs().lastRun().facts->user, "tech");
}

// The fill starts at 10.0.0.50. Row 0 gets .50; .51 is passed over because row 0's device is
// marked confirmed there; rows 1 and 2 get .52 and .53.
TEST_F(CommissionRunsTest, FillPassesOverTheAddressesDevicesAnswerAtNow) {
  loadRows();
  // The first row's device was confirmed at 10.0.0.51: that address is taken.
  rows_.sheet_.setOutcome(0, outcome(RowStatus::Confirmed));
  runs().fill(kLan, {0x0A000032u, 0xFFFFFF00u, 0x0A000001u}, "");
  ASSERT_TRUE(thread_.drain());
  std::vector<std::string> ips;
  for (const commission::PlanCells& cells : rows_.sheet_.cells()) ips.push_back(cells.ip);
  EXPECT_EQ(ips, (std::vector<std::string>{"10.0.0.50", "10.0.0.52", "10.0.0.53"}));
  EXPECT_EQ(view_.runs.front(), std::make_pair(true, std::string("Fill addresses")));
}

// With no rows loaded, discovery adds one row for each of the three answering devices. It shows
// busy once, then nothing done once, and never shows a progress bar.
TEST_F(CommissionRunsTest, ADiscoveryAddsTheAnsweringDevicesAndShowsNothingDoneAfter) {
  runs().discover(kLan);
  ASSERT_TRUE(thread_.drain());
  EXPECT_EQ(rows_.sheet_.size(), 3u);
  EXPECT_EQ(view_.busy, 1);
  EXPECT_EQ(view_.nothingDone, 1);
  EXPECT_TRUE(view_.progress.empty());
  EXPECT_EQ(view_.lastSaid(), discoveryAnswered(3, 0, "").text);
  EXPECT_EQ(view_.runs, (std::vector<std::pair<bool, std::string>>{{true, "Discover"}, {false, ""}}));
}

// A segment that cannot be opened has its reason said as a problem. Rows stay Pending, the run
// ends, and no run id is kept.
TEST_F(CommissionRunsTest, ASegmentThatCannotBeOpenedIsSaidAndTheRunEnds) {
  busy_ = "LAN 1 is in use by another run.";
  loadRows();
  runs().check(kLan);
  ASSERT_TRUE(thread_.drain());
  EXPECT_EQ(view_.lastSaid(), *busy_);
  EXPECT_TRUE(view_.said.back().problem);
  EXPECT_EQ(statuses(), std::vector<RowStatus>(3, RowStatus::Pending));
  EXPECT_FALSE(runs().running());
  EXPECT_TRUE(runs().lastRun().id.empty());
}

}  // namespace
}  // namespace netvell::frontend
