/*
 * Records each assignment's history line on the worker's thread and, for a delivered assignment
 * with a MAC while the dialog verifies, posts the facts and run id to the main dialog. handOver,
 * on the GUI thread, passes them to verify_, or closes the pending line when verify_ is empty by
 * then. Workers read verifying_, set under the lock, instead of verify_.
 */
#include "app-windows/windows_verifying_log.h"

#include <memory>

#include "commission/history_assignment_log.h"
#include "commission/run_history.h"
#include "commission/run_id.h"

namespace netvell {

namespace {

struct Posted {
  WindowsVerifyingLog* log;
  AssignmentFacts facts;
  std::string run;
};

}  // namespace

WindowsVerifyingLog::WindowsVerifyingLog(WindowHandle& dialog, commission::HistoryStore& store,
                                         const commission::RunContext& context, std::string program,
                                         MessageBoxes& boxes)
    : dialog_(dialog), store_(store), context_(context), program_(std::move(program)), boxes_(boxes) {}

void WindowsVerifyingLog::setVerify(Verify verify) {
  std::lock_guard lock(mutex_);
  verifying_ = static_cast<bool>(verify);
  verify_ = std::move(verify);
}

void WindowsVerifyingLog::record(const AssignmentFacts& facts) {
  bool verifying = false;
  {
    std::lock_guard lock(mutex_);
    verifying = verifying_;
  }
  // All three conditions must hold; a delivered assignment without a MAC gets no pending line,
  // since notVerified reads *facts.mac.
  const bool follows = verifying && facts.end == WorkerEnd::Delivered && facts.mac.has_value();
  const std::string run = commission::newRunId(context_);
  commission::HistoryAssignmentLog(store_, context_, program_, boxes_, run, follows).record(facts);
  if (!follows) return;
  // PostMessageW never waits; once the dialog has gone nobody verifies.
  auto posted = std::make_unique<Posted>(Posted{this, facts, run});
  const HWND dialog = dialog_.get();
  // A null handle or a failed post closes the line here, on the worker's thread.
  if (dialog != nullptr && ::PostMessageW(dialog, kHandOverMessage, 0, reinterpret_cast<LPARAM>(posted.get()))) {
    posted.release();
    return;
  }
  notVerified(facts, run);
}

void WindowsVerifyingLog::handOver(LPARAM lParam) {
  const std::unique_ptr<Posted> posted(reinterpret_cast<Posted*>(lParam));
  WindowsVerifyingLog& log = *posted->log;
  // Checked when the message is handled, since setVerify may have emptied it after the post.
  if (log.verify_) {
    log.verify_(posted->facts, posted->run);
    return;
  }
  log.notVerified(posted->facts, posted->run);  // the dialog stopped verifying meanwhile
}

void WindowsVerifyingLog::notVerified(const AssignmentFacts& facts, const std::string& run) {
  if (const auto problem = store_.appendVerifications({commission::historyVerificationNow(
          context_, run, *facts.mac, commission::verificationWord(commission::RowStatus::Written))})) {
    boxes_.show("The history could not be written: " + *problem, BoxType::Warning);
  }
}

}  // namespace netvell
