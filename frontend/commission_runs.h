#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "assign/address_rules.h"
#include "commission/run_report.h"
#include "frontend/commission_ports.h"
#include "frontend/commission_run_ports.h"
#include "frontend/row_kinds.h"
#include "frontend/run_rows.h"

namespace netvell::frontend {

// The runs of a commissioning window on the network, as every front end has them: Discover,
// Fill addresses, Check and the Assigns. Each is refused with its sentence before anything
// starts, or goes on the RunThread over the adapter's segment (opened there), its rows'
// progress posted back to the table, its write question asked in the view, and its end said.
// The window reads its input (the adapter chosen, the fill fields, the selection) and passes
// it in; it only draws what the ports are told.
//
// Threads: every member on the GUI thread. A run's work reads only copies made when it
// started, and hands its results back through RunThread::post.
class CommissionRuns {
 public:
  // `version`: the program's, for the report's facts. `ports`' objects, `thread`, `rows` and
  // `view` outlive this; `thread` is stopped before this goes.
  CommissionRuns(CommissionPorts ports, RunThread& thread, PlanRows& rows, RunView& view, std::string version);

  // `adapter`: the one chosen, none when none is (said so).
  void discover(const std::optional<AdapterChoice>& adapter);
  // `form`: the first address, mask and gateway; `model` for rows without one.
  void fill(const std::optional<AdapterChoice>& adapter, const DeviceAddresses& form, const std::string& model);
  void check(const std::optional<AdapterChoice>& adapter);
  // `selected`: the table's rows chosen, for RunRows::Selected.
  void assign(const std::optional<AdapterChoice>& adapter, RunRows which, const std::vector<std::size_t>& selected);

  // Asks the run to stop and says so; its end comes when it has.
  void requestStop();
  // Stops a run and waits for its end: a begun write is finished and kept in the history.
  void stop() { thread_.stop(); }
  bool running() const { return thread_.running(); }

  // Counts a counting run's progress afresh, with the seconds its verification has left.
  void updateProgress();

  // Of the last check or run, for its report: its stamp (no id before the first) and adapter.
  const commission::RunStamp& lastRun() const { return lastRun_; }
  const std::string& lastAdapter() const { return lastAdapter_; }

 private:
  using Work = std::function<void(commission::DeviceField&, std::stop_token)>;
  // `rows`: the table's rows the run's rows are, in the run's order (for a counting run).
  void start(RunKind kind, const std::string& name, const AdapterChoice& adapter, std::vector<std::size_t> rows,
             Work work);
  void end();
  void showRowProgress(std::size_t runRow, const commission::RowOutcome& outcome);
  // Posts each row's progress to the GUI thread; for a runner on the run's thread.
  commission::RowProgress progressPoster();
  // Asks the view on the GUI thread and waits for its answer; Declined once stopped.
  commission::WriteConsent askToWrite(const std::string& question, const std::string& rewrite, std::stop_token stop);
  void finishPlan(const commission::PlanResult& result, const AdapterChoice& adapter,
                  const std::optional<std::string>& historyFailure, const commission::RunStamp& run);

  const CommissionPorts ports_;
  RunThread& thread_;
  PlanRows& rows_;
  RunView& view_;
  const std::string version_;

  RunKind runKind_ = RunKind::Discover;
  std::vector<std::size_t> runRows_;                 // the table's row of each row of the run
  std::vector<commission::RowOutcome> runOutcomes_;  // parallel to runRows_, for the progress
  bool progressDue_ = false;                         // the progress is to be counted afresh
  std::optional<Clock::TimePoint> lastWritten_;      // when the run last wrote a device
  std::chrono::system_clock::time_point runStarted_;  // when the run began, for its report
  commission::RunStamp lastRun_;
  std::string lastAdapter_;
};

}  // namespace netvell::frontend
