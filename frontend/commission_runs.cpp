/*
 * Drives the commissioning window's runs. discover, fill, check and assign each validate their
 * inputs on the GUI thread, then start hands a job to RunThread. The job opens the adapter's
 * segment and works against its device field. Results return only through RunThread::post, so rows
 * and view are touched on the GUI thread alone. The per-run state (runKind_, runRows_,
 * runOutcomes_, lastWritten_) is reset by start and read by the progress methods. askToWrite
 * blocks the run's thread on an answer the GUI thread fills in.
 */
#include "frontend/commission_runs.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <numeric>
#include <set>

#include "commission/address_range.h"
#include "commission/free_addresses.h"
#include "commission/run_id.h"
#include "frontend/fill.h"
#include "frontend/plan_run.h"
#include "frontend/run_texts.h"
#include "link/query_and_wait.h"

namespace netvell::frontend {

namespace {

using commission::RowOutcome;
using commission::RowStatus;
using commission::WriteConsent;

// The program name recorded by the kept plan run and in the run facts of check and assign runs.
constexpr const char* kProgram = "netvell";

// A write question's answer: given on the GUI thread, waited for on the run's.
struct WriteAnswer {
  std::mutex mutex;
  // condition_variable_any lets the run's thread wait with its stop_token, so a stop ends the
  // wait.
  std::condition_variable_any answered;
  // Stays empty until the user answers; a run stopped first leaves it empty.
  std::optional<WriteConsent> consent;
};

}  // namespace

CommissionRuns::CommissionRuns(CommissionPorts ports, RunThread& thread, PlanRows& rows, RunView& view,
                               std::string version)
    : ports_(std::move(ports)), thread_(thread), rows_(rows), view_(view), version_(std::move(version)) {}

void CommissionRuns::discover(const std::optional<AdapterChoice>& adapter) {
  if (!adapter) {
    view_.say(chooseAdapterFirst());
    return;
  }
  view_.say(askingDevices(adapter->friendlyName));
  const std::chrono::milliseconds wait = ports_.limits.discoveryWait;
  // A discovery counts no rows, so it gets an empty row list and shows busy instead of progress.
  start(RunKind::Discover, runKindName(RunKind::Discover), *adapter, {},
        [this, wait](commission::DeviceField& field, std::stop_token) {
          const commission::Discovery discovery = field.discover(wait);
          // The discovery is copied into the posted task, so rows are added and the status set on
          // the GUI thread only.
          thread_.post([this, discovery] {
            if (discovery.result == commission::FieldResult::Failed) {
              view_.say(discoveryNotSent(discovery.detail));
              return;
            }
            // Rows in the order the devices answered.
            const std::vector<DiscoveredDevice> answers = discoveredDevices(discovery.answers);
            const auto unwritable = std::count_if(answers.begin(), answers.end(), [](const DiscoveredDevice& device) {
              return device.unwritable.has_value();
            });
            rows_.addAnswers(answers);
            // Answers the field did not keep are mentioned only when there were some.
            view_.say(discoveryAnswered(answers.size(), static_cast<std::size_t>(unwritable),
                                        discovery.answersNotKept == 0 ? std::string()
                                                                      : answersNotKeptText(discovery.answersNotKept)));
          });
        });
}

void CommissionRuns::fill(const std::optional<AdapterChoice>& adapter, const DeviceAddresses& form,
                          const std::string& model) {
  // The form is checked before the sheet and the adapter, so a bad form is reported even when
  // there are no rows.
  if (const std::optional<std::string> problem = fillFormProblem(form)) {
    view_.say({*problem, true});
    return;
  }
  const PlanSheet& sheet = rows_.sheet();
  const std::size_t count = sheet.size();
  if (count == 0) {
    view_.say(noRowsToFill());
    return;
  }
  if (!adapter) {
    view_.say(chooseAdapterFirst());
    return;
  }
  // Where each device answers now: a confirmed one at its new address.
  std::vector<std::uint32_t> answered;
  // Each row with a readable FoundAt address joins the gateway and the adapter's own address as
  // input to takenAddresses.
  for (std::size_t row = 0; row < count; ++row) {
    if (const auto found = commission::readDottedAddress(sheet.text(row, commission::PlanColumn::FoundAt))) {
      answered.push_back(*found);
    }
  }
  const std::set<std::uint32_t> taken = takenAddresses(form.gateway, adapter->address, answered);
  view_.say(lookingForFreeAddresses(count, form.ip));
  Clock& clock = ports_.clock;
  const commission::ProbeLimits limits = ports_.limits.probes;
  start(RunKind::Fill, runKindName(RunKind::Fill), *adapter, {},
        [=, this, &clock](commission::DeviceField& field, std::stop_token stop) {
          const commission::FreeAddresses found =
              commission::freeAddresses(field, clock, form.ip, form.mask, count, taken, limits, stop);
          thread_.post([=, this] {
            // A stopped search changes no rows and leaves the stop message as the last status.
            if (found.stopped) return;
            const std::optional<std::vector<std::string>> ips = filledAddresses(found.range);
            // With no address list, the status compares how many free addresses were found with
            // the count needed, and no row changes.
            if (!ips) {
              view_.say(tooFewFreeAddresses(found.range.addresses.size(), form.ip, count));
              return;
            }
            rows_.fillAddresses(*ips, commission::dottedAddress(form.mask), commission::dottedAddress(form.gateway),
                                model);
            view_.say(rowsFilled(count, form.ip, found.unchecked));
          });
        });
}

void CommissionRuns::check(const std::optional<AdapterChoice>& adapter) {
  // The plan's rows are copied, so the run's thread works on its own copy rather than the sheet.
  const std::vector<commission::PlanRow> rows = rows_.sheet().plan().rows;
  if (rows.empty()) {
    view_.say(noRowsToCheck());
    return;
  }
  if (!adapter) {
    view_.say(chooseAdapterFirst());
    return;
  }
  view_.say(checkingRows(rows.size(), adapter->friendlyName));
  Clock& clock = ports_.clock;
  const commission::RunnerLimits limits = ports_.limits;
  // Check covers every row, so run row i is sheet row i; for example, 3 rows give the map 0, 1, 2.
  std::vector<std::size_t> all(rows.size());
  std::iota(all.begin(), all.end(), std::size_t{0});
  start(RunKind::Check, runKindName(RunKind::Check), *adapter, std::move(all),
        [=, this, &clock](commission::DeviceField& field, std::stop_token stop) {
          const Clock::TimePoint begun = clock.now();
          commission::PlanRunner runner(field, clock, limits, progressPoster());
          const commission::PlanResult result = runner.check(rows, stop);
          // The run id is made after the check, on the run's thread; the stamp also records when
          // the run began.
          const commission::RunStamp run = runStamp(commission::newRunId(ports_.context), begun, clock);
          thread_.post([this, result, adapter, run] { finishPlan(result, *adapter, std::nullopt, run); });
        });
}

void CommissionRuns::assign(const std::optional<AdapterChoice>& adapter, RunRows which,
                            const std::vector<std::size_t>& selected) {
  // runPlan picks the rows for `which` and `selected`. A refusal is shown as a problem and nothing
  // starts.
  RunPlan chosen = runPlan(rows_.sheet(), which, selected);
  if (!chosen.plan) {
    view_.say({chosen.refusal, true});
    return;
  }
  if (!adapter) {
    view_.say(chooseAdapterFirst());
    return;
  }
  // Every written device gets its line: a history that cannot take one is said before anything is sent.
  if (const std::optional<std::string> problem = ports_.history.checkWritable()) {
    view_.say(historyNotWritable(*problem));
    return;
  }
  // The valid plan is copied into the job; chosen.rows moves into start as the map from run row to
  // sheet row.
  const commission::ValidPlan plan = *chosen.plan;
  view_.say(checkingBeforeWriting(plan.rows().size(), adapter->friendlyName));
  Clock& clock = ports_.clock;
  const commission::RunnerLimits limits = ports_.limits;
  start(RunKind::Assign, runRowsName(which), *adapter, std::move(chosen.rows),
        [=, this, &clock](commission::DeviceField& field, std::stop_token stop) {
          const Clock::TimePoint begun = clock.now();
          const std::string runId = commission::newRunId(ports_.context);
          commission::PlanRunner runner(field, clock, limits, progressPoster());
          // Each wave's devices are in the history before their verification, also when the
          // window is closing.
          KeptPlanRun kept(ports_.history, ports_.context, kProgram, {adapter->friendlyName, adapter->address}, runId,
                           plan, limits);
          // The callback runs on the run's thread after the check and blocks there until the user
          // answers or the run is stopped.
          const commission::PlanResult result = kept.run(runner, stop, [&](const std::vector<RowOutcome>& checked) {
            // The ready rows are asked about; the devices in place are offered beside them.
            return askToWrite(writeConfirmationText(plan.rows(), checked, adapter->friendlyName),
                              rewriteOfferText(countOf(checked, RowStatus::InPlace)), stop);
          });
          // A verification line that could not be kept is reported with the run's result; it does
          // not end the run.
          const std::optional<std::string> historyFailure = kept.verificationFailure();
          const commission::RunStamp run = runStamp(runId, begun, clock);
          thread_.post([this, result, adapter, historyFailure, run] { finishPlan(result, *adapter, historyFailure, run); });
        });
}

// Only asks the run to stop. The status changes now, and end follows once the job's finished
// callback runs.
void CommissionRuns::requestStop() {
  thread_.requestStop();
  view_.say(stoppingRun());
}

void CommissionRuns::start(RunKind kind, const std::string& name, const AdapterChoice& adapter,
                           std::vector<std::size_t> rows, Work work) {
  // runOutcomes_ gets one empty outcome per run row, so progress can index it by run row from the
  // first post.
  runKind_ = kind;
  runRows_ = std::move(rows);
  runOutcomes_.assign(runRows_.size(), RowOutcome{});
  lastWritten_.reset();
  // runStarted_ comes from the run context's clock, for the run facts; progress timing uses
  // ports_.clock.
  runStarted_ = ports_.context.now();
  view_.setRunning(true, name);
  if (countsRows(kind)) {
    updateProgress();
  } else {
    view_.showBusy();
  }
  // The opener and the adapter are copied into the job, so it does not read ports_ from the run's
  // thread.
  const SegmentOpener open = ports_.openSegment;
  thread_.start(
      [this, open, adapter, work = std::move(work)](std::stop_token stop) {
        const SegmentOpening opening = open(adapter);
        // If the segment fails to open, its detail is posted as a problem and `work` never runs;
        // end still follows through `finished`.
        if (opening.end != SegmentEnd::Opened) {
          thread_.post([this, detail = opening.detail] { view_.say({detail, true}); });
          return;
        }
        work(opening.segment->field(), stop);
      },
      [this] { end(); });
}

void CommissionRuns::end() {
  view_.setRunning(false, {});
  view_.stopTicking();
  // A counting run ends with a last progress update rather than the nothing-done view.
  if (countsRows(runKind_)) {
    updateProgress();
    return;
  }
  // A discovery or a fill counts no row: nothing done rather than a full bar.
  view_.showNothingDone();
}

void CommissionRuns::updateProgress() {
  if (!countsRows(runKind_)) return;
  // A zero verifyBound means no verification, so no seconds-left figure is computed.
  const bool verifying = ports_.limits.verifyBound.count() > 0;
  std::optional<std::chrono::seconds> left;
  // Seconds left are counted from the last device written, not from the start of the run.
  if (verifying && lastWritten_) left = verificationLeft(*lastWritten_, ports_.clock.now(), ports_.limits.verifyBound);
  view_.showProgress(runProgress(runKind_, verifying, thread_.running(), runOutcomes_, left));
}

void CommissionRuns::showRowProgress(std::size_t runRow, const RowOutcome& outcome) {
  // A post naming a run row or sheet row that no longer exists is dropped, and no state changes.
  if (runRow >= runRows_.size() || runRows_[runRow] >= rows_.sheet().size()) return;
  rows_.setOutcome(runRows_[runRow], outcome);
  runOutcomes_[runRow] = outcome;
  if (outcome.status == RowStatus::Written) {
    // The verification of a wave begins once its last device is written.
    lastWritten_ = ports_.clock.now();
    // Ticking starts only when verification is on; end stops it.
    if (ports_.limits.verifyBound.count() > 0) view_.startTicking();
  }
  // Rows often change by the hundred at once: they are placed and counted once all have arrived.
  if (progressDue_) return;
  // Only the first outcome of a burst posts a settle task. Outcomes already queued ahead of it
  // just set their rows, so a burst of hundreds gives one outcomesSettled and one progress update.
  progressDue_ = true;
  thread_.post([this] {
    progressDue_ = false;
    rows_.outcomesSettled();
    updateProgress();
  });
}

commission::RowProgress CommissionRuns::progressPoster() {
  // Outcomes arrive on the run's thread, so each one is posted by its run row index rather than
  // shown directly.
  return [this](std::size_t row, const RowOutcome& outcome) {
    thread_.post([this, row, outcome] { showRowProgress(row, outcome); });
  };
}

WriteConsent CommissionRuns::askToWrite(const std::string& question, const std::string& rewrite,
                                        std::stop_token stop) {
  // The answer is shared, so it outlives this call when the run is stopped before the dialog
  // answers.
  auto answer = std::make_shared<WriteAnswer>();
  thread_.post([this, question, rewrite, answer] {
    view_.askToWrite(question, rewrite, [this, answer](WriteConsent consent) {
      // Any answer but Declined shows that writing is under way before the run's thread resumes.
      if (consent != WriteConsent::Declined) view_.say(writingThenLooking());
      const std::lock_guard lock(answer->mutex);
      answer->consent = consent;
      answer->answered.notify_all();
    });
  });
  std::unique_lock lock(answer->mutex);
  // The wait ends on an answer or a stop; a stop with no answer returns Declined.
  answer->answered.wait(lock, stop, [&] { return answer->consent.has_value(); });
  return answer->consent.value_or(WriteConsent::Declined);
}

void CommissionRuns::finishPlan(const commission::PlanResult& result, const AdapterChoice& adapter,
                                const std::optional<std::string>& historyFailure, const commission::RunStamp& run) {
  // The stamp is kept with facts of who ran it, when it started, on which adapter address, and
  // with which program and version.
  lastRun_ = run;
  lastRun_.facts = runFacts(ports_.context, runStarted_, adapter.address, kProgram, version_);
  lastAdapter_ = adapter.friendlyName;
  // Outcomes map back through runRows_; results or run rows beyond the shorter of the two are
  // skipped.
  for (std::size_t row = 0; row < result.rows.size() && row < runRows_.size(); ++row) {
    rows_.setOutcome(runRows_[row], result.rows[row]);
  }
  rows_.outcomesSettled();
  runOutcomes_ = result.rows;
  // runOutcomes_ keeps exactly one entry per run row, padded with empty outcomes or cut to size,
  // for the final progress.
  runOutcomes_.resize(runRows_.size());
  view_.say(planEnded(result, adapter.friendlyName, historyFailure));
}

}  // namespace netvell::frontend
