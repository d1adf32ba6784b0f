// CommissionWindow's runs on the network: Discover, Fill addresses, Check and the Assigns, each
// on the job's thread, their progress and their end.
#include <QComboBox>
#include <QProgressBar>
#include <algorithm>
#include <numeric>
#include <set>

#include "app/commission_window.h"
#include "app/ip_address_edit.h"
#include "app/plan_table_view.h"
#include "app/utf8_text.h"
#include "commission/address_range.h"
#include "commission/field_answers.h"
#include "commission/free_addresses.h"
#include "commission/run_id.h"
#include "frontend/commission_texts.h"
#include "frontend/fill.h"
#include "frontend/plan_run.h"
#include "frontend/run_progress.h"
#include "frontend/run_texts.h"
#include "link/query_and_wait.h"

namespace netvell {

namespace {

using commission::RowOutcome;
using commission::RowStatus;
using frontend::RunKind;

// Program name recorded in the history lines and in the facts of a finished run.
constexpr const char* kProgramName = "netvell";

QString kindName(RunKind kind) { return fromUtf8Text(frontend::runKindName(kind)); }

}  // namespace

// Records the run's kind, name and the plan rows it covers, clears the per-row outcomes, locks the
// window and sets up the bar, then starts the job. On the job's thread the adapter's segment is
// opened first. If opening fails, its detail is posted to the status line and work never runs.
// endRun is passed as the job's end task.
void CommissionWindow::startRun(RunKind kind, const QString& name, const AdapterChoice& adapter,
                                std::vector<std::size_t> rows,
                                std::function<void(commission::DeviceField&, std::stop_token)> work) {
  runKind_ = kind;
  runName_ = name;
  runRows_ = std::move(rows);
  // runOutcomes_ holds one slot per entry of runRows_ and is indexed by run row; showProgress and
  // finishPlan keep it at that size.
  runOutcomes_.assign(runRows_.size(), RowOutcome{});
  lastWritten_.reset();
  runStarted_ = ports_.context.now();
  setRunning(true);
  if (frontend::countsRows(kind)) {
    updateProgressBar();
  } else {
    progress_->setFormat(QString());
    progress_->setRange(0, 0);  // busy: nothing to count
  }
  // The opener is copied into the lambda, so the thread calls its own copy and does not read
  // ports_.
  const SegmentOpener open = ports_.openSegment;
  job_.start(
      [this, open, adapter, work = std::move(work)](std::stop_token stop) {
        const SegmentOpening opening = open(adapter);
        if (opening.end != SegmentEnd::Opened) {
          // The status line is set through a posted task rather than called directly, because this
          // lambda runs on the job's thread and say touches widgets.
          job_.post([this, detail = opening.detail] { say(fromUtf8Text(detail), true); });
          return;
        }
        work(opening.segment->field(), stop);
      },
      [this] { endRun(); });
}

// Unlocks the window, stops the countdown timer and refits the columns; a run that counts rows
// leaves its final count on the bar.
void CommissionWindow::endRun() {
  setRunning(false);
  secondsLeft_.stop();
  table_->fitColumns();
  if (frontend::countsRows(runKind_)) {
    updateProgressBar();
    return;
  }
  // A discovery or a fill counts no row: the bar shows nothing done rather than a full bar.
  progress_->setRange(0, 1);
  progress_->setValue(0);
  progress_->setFormat(QString());
}

// Verification is on when verifyBound is positive, and the seconds left are computed only once a
// device has been written. The upper end of the range is at least 1, so a total of 0 shows an
// empty bar rather than the busy bar that a 0..0 range gives.
void CommissionWindow::updateProgressBar() {
  if (!frontend::countsRows(runKind_)) return;
  const bool verifying = ports_.limits.verifyBound.count() > 0;
  std::optional<std::chrono::seconds> left;
  if (verifying && lastWritten_) left = frontend::verificationLeft(*lastWritten_, ports_.clock.now(), ports_.limits.verifyBound);
  const frontend::RunProgress progress = frontend::runProgress(runKind_, verifying, job_.running(), runOutcomes_, left);
  progress_->setRange(0, static_cast<int>(std::max<std::size_t>(1, progress.total)));
  progress_->setValue(static_cast<int>(progress.done));
  progress_->setFormat(fromUtf8Text(progress.text));
}

// Runs on the GUI thread for each outcome posted through progressPoster. runRow indexes runRows_,
// and an index past its end is dropped.
void CommissionWindow::showProgress(std::size_t runRow, const RowOutcome& outcome) {
  if (runRow >= runRows_.size()) return;
  model_.setOutcome(runRows_[runRow], outcome);
  runOutcomes_[runRow] = outcome;
  if (outcome.status == RowStatus::Written) {
    // The verification of a wave begins once its last device is written.
    lastWritten_ = ports_.clock.now();
    // The one-second timer is started at the first written device if it isn't already running, and
    // only when verifying.
    if (ports_.limits.verifyBound.count() > 0 && !secondsLeft_.isActive()) secondsLeft_.start();
  }
  // Rows often change by the hundred at once: the bar is counted once they have arrived.
  if (progressDue_) return;
  // progressDue_ folds the recounts together: if 300 outcomes arrive back to back, only the first
  // sets it and queues a zero-delay call. The bar is then recounted once, when the event loop
  // reaches that call.
  progressDue_ = true;
  QTimer::singleShot(0, this, [this] {
    progressDue_ = false;
    updateProgressBar();
  });
}

// Gives the runner a callback that is called on the job's thread; each call copies the row and its
// outcome into a task posted to the GUI thread.
commission::RowProgress CommissionWindow::progressPoster() {
  return [this](std::size_t row, const RowOutcome& outcome) {
    job_.post([this, row, outcome] { showProgress(row, outcome); });
  };
}

// Asks the chosen adapter's segment for devices, waiting discoveryWait, and appends the answers to
// the table on the GUI thread. Nothing happens without a chosen adapter. No row list is passed, so
// this run counts no rows.
void CommissionWindow::onDiscover() {
  const std::optional<AdapterChoice> adapter = chosenAdapter();
  if (!adapter) return;
  say(frontend::askingDevices(adapter->friendlyName));
  const std::chrono::milliseconds wait = ports_.limits.discoveryWait;
  startRun(RunKind::Discover, kindName(RunKind::Discover), *adapter, {}, [this, wait](commission::DeviceField& field, std::stop_token) {
    const commission::Discovery discovery = field.discover(wait);
    job_.post([this, discovery] {
      if (discovery.result == commission::FieldResult::Failed) {
        say(frontend::discoveryNotSent(discovery.detail));
        return;
      }
      // Rows in the order the devices answered.
      const std::vector<frontend::DiscoveredDevice> answers = frontend::discoveredDevices(discovery.answers);
      // Answers that can't be written are counted for the message but are still added to the
      // table.
      const auto unwritable = std::count_if(answers.begin(), answers.end(),
                                            [](const frontend::DiscoveredDevice& device) { return device.unwritable.has_value(); });
      model_.addAnswers(answers);
      say(frontend::discoveryAnswered(answers.size(), static_cast<std::size_t>(unwritable),
                                      discovery.answersNotKept == 0 ? std::string()
                                                                    : answersNotKeptText(discovery.answersNotKept)));
    });
  });
}

// Checks the form and needs at least one row and an adapter. It then gathers the addresses already
// in use and probes the segment for count free addresses from first within mask. The rows are
// filled only when an address list comes back.
void CommissionWindow::onFill() {
  const std::uint32_t first = firstAddress_->value();
  const std::uint32_t mask = fillMask_->value();
  const std::uint32_t gateway = fillGateway_->value();
  if (const std::optional<std::string> problem = frontend::fillFormProblem({first, mask, gateway})) {
    say(fromUtf8Text(*problem), true);
    return;
  }
  const std::size_t count = static_cast<std::size_t>(model_.rowCount());
  if (count == 0) {
    say(frontend::noRowsToFill());
    return;
  }
  const std::optional<AdapterChoice> adapter = chosenAdapter();
  if (!adapter) return;
  // Where each device answers now: a confirmed one at its new address.
  std::vector<std::uint32_t> answered;
  // Only rows whose FoundAt cell reads as a dotted address count as taken.
  for (std::size_t row = 0; row < count; ++row) {
    if (const auto found = commission::readDottedAddress(model_.sheet().text(row, commission::PlanColumn::FoundAt))) {
      answered.push_back(*found);
    }
  }
  const std::set<std::uint32_t> taken = frontend::takenAddresses(gateway, adapter->address, answered);
  const std::string model = utf8Text(fillModel_->currentText());  // for rows without one
  say(frontend::lookingForFreeAddresses(count, first));
  Clock& clock = ports_.clock;
  const commission::ProbeLimits limits = ports_.limits.probes;
  startRun(RunKind::Fill, kindName(RunKind::Fill), *adapter, {},
           [=, this, &clock](commission::DeviceField& field, std::stop_token stop) {
    const commission::FreeAddresses found =
        commission::freeAddresses(field, clock, first, mask, count, taken, limits, stop);
    job_.post([=, this] {
      // A stopped search fills nothing and says nothing.
      if (found.stopped) return;
      const std::optional<std::vector<std::string>> ips = frontend::filledAddresses(found.range);
      // When no address list comes back, the number of addresses found in the range is reported
      // against count.
      if (!ips) {
        say(frontend::tooFewFreeAddresses(found.range.addresses.size(), first, count));
        return;
      }
      model_.fillAddresses(*ips, commission::dottedAddress(mask), commission::dottedAddress(gateway), model);
      say(frontend::rowsFilled(count, first, found.unchecked));
    });
  });
}

// Copies the plan rows, so the thread works on its own copy, and runs every row through
// PlanRunner::check. The run rows are all of them, 0..n-1, made with iota. The result goes to
// finishPlan with no history failure.
void CommissionWindow::onCheck() {
  const std::vector<commission::PlanRow> rows = model_.plan().rows;
  if (rows.empty()) {
    say(frontend::noRowsToCheck());
    return;
  }
  const std::optional<AdapterChoice> adapter = chosenAdapter();
  if (!adapter) return;
  say(frontend::checkingRows(rows.size(), adapter->friendlyName));
  Clock& clock = ports_.clock;
  const commission::RunnerLimits limits = ports_.limits;
  std::vector<std::size_t> all(rows.size());
  std::iota(all.begin(), all.end(), std::size_t{0});
  startRun(RunKind::Check, kindName(RunKind::Check), *adapter, std::move(all),
           [=, this, &clock](commission::DeviceField& field, std::stop_token stop) {
    const Clock::TimePoint start = clock.now();
    commission::PlanRunner runner(field, clock, limits, progressPoster());
    const commission::PlanResult result = runner.check(rows, stop);
    const commission::RunStamp run = frontend::runStamp(commission::newRunId(ports_.context), start, clock);
    job_.post([this, result, adapter, run] { finishPlan(result, *adapter, std::nullopt, run); });
  });
}

// Picks the rows to assign with runPlan and refuses with runPlan's reason when no valid plan comes
// back. It also stops before anything is sent if the history can't be written. On the job's
// thread, KeptPlanRun drives the runner and asks the user through question_ before writing,
// passing the stop token. The history's verification failure goes on to finishPlan.
void CommissionWindow::assign(frontend::RunRows which) {
  frontend::RunPlan chosen = frontend::runPlan(model_.sheet(), which, table_->selectedPlanRows());
  if (!chosen.plan) {
    say(fromUtf8Text(chosen.refusal), true);
    return;
  }
  const std::optional<AdapterChoice> adapter = chosenAdapter();
  if (!adapter) return;
  // Every written device gets its line: a history that cannot take one is said before anything is sent.
  if (const std::optional<std::string> problem = ports_.history.checkWritable()) {
    say(frontend::historyNotWritable(*problem));
    return;
  }
  // The plan is copied here, before chosen.rows is moved into startRun, so the thread owns its own
  // plan.
  const commission::ValidPlan plan = *chosen.plan;
  say(frontend::checkingBeforeWriting(plan.rows().size(), adapter->friendlyName));
  Clock& clock = ports_.clock;
  const commission::RunnerLimits limits = ports_.limits;
  startRun(RunKind::Assign, fromUtf8Text(frontend::runRowsName(which)), *adapter, std::move(chosen.rows),
           [=, this, &clock](commission::DeviceField& field, std::stop_token stop) {
             const Clock::TimePoint start = clock.now();
             const std::string runId = commission::newRunId(ports_.context);
             commission::PlanRunner runner(field, clock, limits, progressPoster());
             // Each wave's devices are in the history before their verification, also when the
             // window is closing.
             frontend::KeptPlanRun kept(ports_.history, ports_.context, kProgramName,
                                        {adapter->friendlyName, adapter->address}, runId, plan, limits);
             const commission::PlanResult result = kept.run(runner, stop, [&](const std::vector<RowOutcome>& checked) {
               // The ready rows are asked about; the devices in place are offered beside them.
               return question_.ask(frontend::writeConfirmationText(plan.rows(), checked, adapter->friendlyName),
                                    frontend::rewriteOfferText(frontend::countOf(checked, RowStatus::InPlace)), stop);
             });
             const std::optional<std::string> historyFailure = kept.verificationFailure();
             const commission::RunStamp run = frontend::runStamp(runId, start, clock);
             job_.post([this, result, adapter, historyFailure, run] { finishPlan(result, *adapter, historyFailure, run); });
           });
}

// Runs on the GUI thread after a check or an assign. It stores the run stamp with facts based on
// this run's start time, then copies each result row onto its plan row, skipping indexes beyond
// either list. runOutcomes_ is then resized to the run's row count, which pads it with empty
// outcomes or cuts off extra results.
void CommissionWindow::finishPlan(const commission::PlanResult& result, const AdapterChoice& adapter,
                                  const std::optional<std::string>& historyFailure, const commission::RunStamp& run) {
  lastRun_ = run;
  lastRun_.facts = frontend::runFacts(ports_.context, runStarted_, adapter.address, kProgramName, NETVELL_VERSION);
  lastAdapter_ = adapter.friendlyName;
  for (std::size_t row = 0; row < result.rows.size() && row < runRows_.size(); ++row) {
    model_.setOutcome(runRows_[row], result.rows[row]);
  }
  runOutcomes_ = result.rows;
  runOutcomes_.resize(runRows_.size());
  say(frontend::planEnded(result, adapter.friendlyName, historyFailure));
}

}  // namespace netvell
