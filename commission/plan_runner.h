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
#include "link/net/sequence_checker.h"

namespace netvell::commission {

struct RunnerLimits {
  std::chrono::milliseconds discoveryWait{2000};  // answers taken after the first query
  ProbeLimits probes;                             // for each wave of probes
  std::chrono::milliseconds verifyBound{15000};  // 0: the written rows are not verified
  std::chrono::milliseconds verifyRound{500};  // one query, then this long for its answers
  // How long to wait for room in the system's neighbour table before a wave (see
  // DeviceField::sendRoom); rows still without room then are left unchecked or unwritten.
  std::chrono::milliseconds roomWait{10000};
};

enum class PlanEnd {
  Finished,       // every row has its outcome
  Stopped,        // a stop was asked for; rows not reached keep what they had
  Declined,       // the check was done, the writing was not confirmed; nothing was written
  QueryFailed,    // the first discovery query could not be sent; `detail` says why
  JournalFailed,  // a wave's written rows could not be kept (the history); no further wave
                  // was written; `detail` says why
};

struct PlanResult {
  PlanEnd end = PlanEnd::Finished;
  std::string detail;
  std::vector<RowOutcome> rows;  // one per plan row, in plan order
  bool anyRecordSent = false;    // some device got at least its Setup-Record0
};

// Called whenever a row's status changes: the row's index in the plan and its outcome.
using RowProgress = std::function<void(std::size_t row, const RowOutcome& outcome)>;
// Which rows the user lets a run write.
enum class WriteConsent {
  Declined,         // none
  Ready,            // the ready ones
  ReadyAndInPlace,  // also the devices that answer at their address already (a new mask or gateway)
};
// Asked once after the check, before anything is written, when a row is ready or in place.
using WriteConfirmation = std::function<WriteConsent(const std::vector<RowOutcome>& checked)>;
// Rows of the plan (indices) and every row's outcome so far.
using RowsHook = std::function<void(const std::vector<std::size_t>& rows, const std::vector<RowOutcome>& outcomes)>;

// What a front end takes part in while a plan is written. All are called on the running thread.
struct WriteHooks {
  // Around each wave, from before its first record to after its rows were kept: a front end
  // holds stop signals back in between, so that a device is never left with one record.
  std::function<void()> waveBegins;
  std::function<void()> waveEnds;
  // The rows of a wave whose records went out (Written, or WriteFailed with record0Only),
  // before their verification begins. False: they could not be kept; no further wave is
  // written, and the run ends JournalFailed with the text given back in `why`.
  std::function<bool(const std::vector<std::size_t>& rows, const std::vector<RowOutcome>& outcomes,
                     std::string& why)>
      written;
  // The rows of a wave whose verification ended (Written when it was not verified).
  RowsHook verified;
};

struct RunChoices {
  WriteConfirmation confirm;                 // none: write what `unasked` says
  WriteConsent unasked = WriteConsent::Ready;
  WriteHooks hooks;
};

// Checks and writes a plan on one segment.
//
// Threads: check and run are called by the thread that may use the field's discovery (the
// one that owns its device table; checked in debug builds); progress, confirmation and hooks
// are called on that thread.
// `stop` may be asked for from any thread: the run then ends within one discovery wait or one
// probe, after finishing a wave whose writing has begun (a device given Setup-Record0 also
// gets Setup-Record7 and is handed to `written`), and without verifying.
class PlanRunner {
 public:
  PlanRunner(DeviceField& field, Clock& clock, RunnerLimits limits, RowProgress progress = {});

  // The dry run: one discovery query, then every found row's new address probed in parallel,
  // in waves that fit the field's send room. Rows end Invalid, NotFound, Conflict, InPlace or
  // Ready. Sends no setup record.
  PlanResult check(const std::vector<PlanRow>& rows, std::stop_token stop = {});

  // check, then in waves that fit the field's send room: Setup-Record0 to every device of the
  // wave, a pause, Setup-Record7 to every device whose Setup-Record0 went out, a pause, the
  // wave's rows handed to the hooks, then their verification within the limits' bound.
  PlanResult run(const ValidPlan& plan, std::stop_token stop = {}, const RunChoices& choices = {});

 private:
  PlanResult check(const std::vector<PlanRow>& rows, std::stop_token stop, std::vector<std::uint32_t>& found);
  void probeRows(const std::vector<PlanRow>& rows, const std::vector<std::size_t>& probed,
                 PlanResult& result, std::stop_token stop);
  // The field's send room once it holds `wanted`, or what it holds after a while (see .cpp);
  // 0 when no room came within the limits' roomWait.
  std::size_t waitForRoom(std::size_t wanted, std::stop_token stop);
  void set(PlanResult& result, std::size_t row, RowOutcome outcome);
  void write(const std::vector<PlanRow>& rows, const std::vector<std::uint32_t>& found,
             const std::vector<std::size_t>& wave, PlanResult& result);
  void verify(const std::vector<PlanRow>& rows, const std::vector<std::uint32_t>& found,
              const std::vector<std::size_t>& wave, PlanResult& result, std::stop_token stop);

  DeviceField& field_;
  Clock& clock_;
  RunnerLimits limits_;
  RowProgress progress_;
  NETVELL_SEQUENCE_CHECKER(sequence_);  // the running thread's
  std::size_t mostRoom_ = 0;  // the most send room seen: what a whole wave may take
};

}  // namespace netvell::commission
