#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "adapters/message_boxes.h"
#include "assign/assignment_log.h"
#include "commission/history_store.h"
#include "commission/run_context.h"

namespace netvell::frontend {

// The program's record of the Assign command's assignments: each one's history line under a
// run id of its own, as commission::HistoryAssignmentLog writes it. While the main window
// verifies, a delivered assignment's line says "pending" and the assignment is handed to the
// window's thread with its run id, for the verification's line; when it cannot be handed over
// (the window has gone) or the window stopped verifying meanwhile, the line learns that no
// verification follows.
//
// Threads: record from any (a setup worker's, as it ends); setVerify and what is handed over
// on the window's thread. The store, the context and the boxes outlive the log, and the log
// every worker.
class VerifyingLog final : public AssignmentLog {
 public:
  using Verify = std::function<void(const AssignmentFacts& facts, const std::string& run)>;
  // Runs `task` on the window's thread later, without waiting; false when it cannot.
  using HandOver = std::function<bool(std::function<void()> task)>;

  VerifyingLog(HandOver handOver, commission::HistoryStore& store, const commission::RunContext& context,
               std::string program, MessageBoxes& boxes);

  // `verify` takes the delivered assignments recorded from now on; an empty one none.
  void setVerify(Verify verify);
  void record(const AssignmentFacts& facts) override;

 private:
  void verifyOrNot(const AssignmentFacts& facts, const std::string& run);
  void notVerified(const AssignmentFacts& facts, const std::string& run);

  const HandOver handOver_;
  commission::HistoryStore& store_;
  const commission::RunContext& context_;
  const std::string program_;
  MessageBoxes& boxes_;
  std::mutex mutex_;
  bool verifying_ = false;  // guarded by mutex_
  Verify verify_;           // the window's thread only
};

}  // namespace netvell::frontend
