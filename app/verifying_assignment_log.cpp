/*
 * Writes each finished assignment's history line under a new run id. A delivered assignment that
 * has a MAC and is recorded while a verifier is set is marked pending and posted to the GUI
 * thread. There the verifier receives it, or, if the verifier has gone, its line is closed as
 * written.
 */
#include "app/verifying_assignment_log.h"

#include "commission/history_assignment_log.h"
#include "commission/run_history.h"
#include "commission/run_id.h"

namespace netvell {

VerifyingAssignmentLog::VerifyingAssignmentLog(std::shared_ptr<GuiGate> gate, commission::HistoryStore& store,
                                               const commission::RunContext& context, std::string program,
                                               MessageBoxes& boxes)
    : gate_(std::move(gate)), store_(store), context_(context), program_(std::move(program)), boxes_(boxes) {}

void VerifyingAssignmentLog::setVerify(Verify verify) {
  std::lock_guard lock(mutex_);
  // verifying_ copies whether verify_ is set, so workers can test it under the mutex without
  // touching the function object that belongs to the GUI thread.
  verifying_ = static_cast<bool>(verify);
  verify_ = std::move(verify);
}

void VerifyingAssignmentLog::record(const AssignmentFacts& facts) {
  bool verifying = false;
  {
    std::lock_guard lock(mutex_);
    verifying = verifying_;
  }
  const bool follows = verifying && facts.end == WorkerEnd::Delivered && facts.mac.has_value();
  const std::string run = commission::newRunId(context_);
  commission::HistoryAssignmentLog(store_, context_, program_, boxes_, run, follows).record(facts);
  if (follows) {
    gate_->post([this, facts, run] { handOver(facts, run); });
  }
}

void VerifyingAssignmentLog::handOver(const AssignmentFacts& facts, const std::string& run) {
  // Read again here on the GUI thread, because setVerify may have emptied it after record saw
  // verifying_ true.
  if (verify_) {
    verify_(facts, run);
    return;
  }
  // The window stopped verifying meanwhile: the line that said "pending" learns it was not.
  if (const auto problem = store_.appendVerifications({commission::historyVerificationNow(
          context_, run, *facts.mac, commission::verificationWord(commission::RowStatus::Written))})) {
    boxes_.show("The history could not be written: " + *problem, BoxType::Warning);
  }
}

}  // namespace netvell
