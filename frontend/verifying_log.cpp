/*
 * Writes each assignment's history line and, when a verification follows, hands the assignment to
 * the window's thread. record writes the line through HistoryAssignmentLog under a fresh run id.
 * If that line promised a verification, the task goes to verifyOrNot on the window's thread. Every
 * path on which no verification can happen ends in notVerified, which appends a verification entry
 * with the word for written.
 */
#include "frontend/verifying_log.h"

#include "commission/history_assignment_log.h"
#include "commission/run_history.h"
#include "commission/run_id.h"

namespace netvell::frontend {

VerifyingLog::VerifyingLog(HandOver handOver, commission::HistoryStore& store, const commission::RunContext& context,
                           std::string program, MessageBoxes& boxes)
    : handOver_(std::move(handOver)), store_(store), context_(context), program_(std::move(program)), boxes_(boxes) {}

void VerifyingLog::setVerify(Verify verify) {
  std::lock_guard lock(mutex_);
  verifying_ = static_cast<bool>(verify);
  verify_ = std::move(verify);
}

void VerifyingLog::record(const AssignmentFacts& facts) {
  bool verifying = false;
  {
    std::lock_guard lock(mutex_);
    verifying = verifying_;
  }
  // A verification follows only with a MAC-ID, which notVerified dereferences. Only the flag is
  // read under the lock, so setVerify may still change verify_ before the handed-over task runs.
  const bool follows = verifying && facts.end == WorkerEnd::Delivered && facts.mac.has_value();
  const std::string run = commission::newRunId(context_);
  commission::HistoryAssignmentLog(store_, context_, program_, boxes_, run, follows).record(facts);
  // facts and run are copied into the task, because record returns before the task runs. A
  // hand-over that is refused is settled at once, on this thread.
  if (follows && !handOver_([this, facts, run] { verifyOrNot(facts, run); })) notVerified(facts, run);
}

void VerifyingLog::verifyOrNot(const AssignmentFacts& facts, const std::string& run) {
  if (verify_) {
    verify_(facts, run);
    return;
  }
  notVerified(facts, run);  // the window stopped verifying meanwhile
}

void VerifyingLog::notVerified(const AssignmentFacts& facts, const std::string& run) {
  // The line that said "pending" learns that no verification follows.
  if (const auto problem = store_.appendVerifications({commission::historyVerificationNow(
          context_, run, *facts.mac, commission::verificationWord(commission::RowStatus::Written))})) {
    boxes_.show("The history could not be written: " + *problem, BoxType::Warning);
  }
}

}  // namespace netvell::frontend
