#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "commission/device_field.h"
#include "commission/parallel_probe.h"
#include "commission/plan.h"
#include "commission/row_status.h"
#include "link/net/clock.h"

namespace netvell::commission {

struct RunnerLimits {
  std::chrono::milliseconds discoveryWait{2000};  // answers taken after the first query
  ProbeLimits probes;
  std::chrono::milliseconds verifyBound{15000};  // 0: the written rows are not verified
  std::chrono::milliseconds verifyRound{1000};
};

enum class PlanEnd {
  Finished,     // every row has its outcome
  Stopped,      // a stop was asked for; rows not reached keep what they had
  Declined,     // the check was done, the writing was not confirmed; nothing was written
  QueryFailed,  // the first discovery query could not be sent; `detail` says why
};

struct PlanResult {
  PlanEnd end = PlanEnd::Finished;
  std::string detail;
  std::vector<RowOutcome> rows;  // one per plan row, in plan order
};

// Called whenever a row's status changes: the row's index in the plan and its outcome.
using RowProgress = std::function<void(std::size_t row, const RowOutcome& outcome)>;
// Asked once after the check, before anything is written, when a row is ready; false
// declines the writing.
using WriteConfirmation = std::function<bool(const std::vector<RowOutcome>& checked)>;

// Checks and writes a plan on one segment.
//
// Threads: check and run are called by the thread that may use the field's discovery (the
// one that owns its device table); progress and confirmation are called on that thread.
// `stop` may be asked for from any thread: the run then ends within one discovery wait or one
// probe, after finishing a write that has begun (a device given Setup-Record0 also gets
// Setup-Record7), and without verifying.
class PlanRunner {
 public:
  PlanRunner(DeviceField& field, Clock& clock, RunnerLimits limits, RowProgress progress = {});

  // The dry run: one discovery query, then every found row's new address probed in parallel.
  // Rows end Invalid, NotFound, Conflict or Ready. Sends no setup record.
  PlanResult check(const std::vector<PlanRow>& rows, std::stop_token stop = {});

  // check, then Setup-Record0 to every ready device, a pause, Setup-Record7 to every device
  // whose Setup-Record0 went out, a pause, then verification within the limits' bound.
  PlanResult run(const ValidPlan& plan, std::stop_token stop = {},
                 const WriteConfirmation& confirm = {});

 private:
  // `foundAddresses` receives, per row, the address its device answered from (0: not found).
  PlanResult check(const std::vector<PlanRow>& rows, std::stop_token stop,
                   std::vector<std::uint32_t>& foundAddresses);
  void set(PlanResult& result, std::size_t row, RowOutcome outcome);
  void write(const std::vector<PlanRow>& rows, const std::vector<std::uint32_t>& found,
             PlanResult& result);
  void verify(const std::vector<PlanRow>& rows, const std::vector<std::uint32_t>& found,
              PlanResult& result, std::stop_token stop);

  DeviceField& field_;
  Clock& clock_;
  RunnerLimits limits_;
  RowProgress progress_;
};

}  // namespace netvell::commission
