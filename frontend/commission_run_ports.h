#pragma once

#include <cstddef>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "commission/plan_runner.h"
#include "frontend/commission_texts.h"
#include "frontend/plan_sheet.h"
#include "frontend/run_progress.h"

namespace netvell::frontend {

// What CommissionRuns is given by a commissioning window: the thread its runs go on, the rows
// they read and change, and the view they show themselves in. Each program's window gives its
// toolkit's; the tests give fakes.

// A run's own thread, and the only road from it back to the window's (GUI) thread.
// Threads: everything on the GUI thread, but post, which the run's thread calls as well.
class RunThread {
 public:
  virtual ~RunThread() = default;
  // Runs `work` on a new thread, then `finished` on the GUI thread. False while a run goes.
  virtual bool start(std::function<void(std::stop_token)> work, std::function<void()> finished) = 0;
  // Queues a copy of `task` for the GUI thread, after those queued before, without waiting.
  virtual void post(std::function<void()> task) = 0;
  // Asks the run to stop without waiting: `finished` comes once it has.
  virtual void requestStop() = 0;
  // Asks the run to stop and waits for its thread to end.
  virtual void stop() = 0;
  // From start until its `finished` has run.
  virtual bool running() const = 0;
};

// The plan table as a window shows it; each change is PlanSheet's, with the window's view told.
// Threads: the GUI thread.
class PlanRows {
 public:
  virtual ~PlanRows() = default;
  virtual const PlanSheet& sheet() const = 0;
  virtual void addAnswers(const std::vector<DiscoveredDevice>& devices) = 0;
  virtual void fillAddresses(const std::vector<std::string>& ips, const std::string& mask, const std::string& gateway,
                             const std::string& model) = 0;
  virtual void setOutcome(std::size_t row, const commission::RowOutcome& outcome) = 0;
  // The outcomes set so far have all arrived: a view that narrows or sorts rows by their
  // status places them anew here rather than once per row.
  virtual void outcomesSettled() = 0;
};

// What a run shows of itself in its window.
// Threads: the GUI thread.
class RunView {
 public:
  virtual ~RunView() = default;
  virtual void say(const StatusText& status) = 0;
  // While a run goes nothing else may start or change the rows, and `name` (as its button
  // names it) says which run goes.
  virtual void setRunning(bool running, const std::string& name) = 0;
  // A counting run's progress (Check, the Assigns).
  virtual void showProgress(const RunProgress& progress) = 0;
  // A run that counts no rows (Discover, Fill addresses): busy while it goes, nothing done
  // once it ended.
  virtual void showBusy() = 0;
  virtual void showNothingDone() = 0;
  // Calls CommissionRuns::updateProgress every second, for a verification's seconds left,
  // until stopTicking.
  virtual void startTicking() = 0;
  virtual void stopTicking() = 0;
  // Asks whether to write: `question` (UTF-8), with `rewrite` as a further choice when it is
  // not empty. `answered` is told once, on this thread; Declined when closed unanswered.
  virtual void askToWrite(const std::string& question, const std::string& rewrite,
                          std::function<void(commission::WriteConsent)> answered) = 0;
};

}  // namespace netvell::frontend
