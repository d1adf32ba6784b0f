#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "adapters/message_boxes.h"
#include "app/gui_gate.h"
#include "assign/assignment_log.h"
#include "commission/history_store.h"
#include "commission/run_context.h"

namespace netvell {

// The program's record of the Assign command's assignments: each one's history line under a
// run id of its own, as commission::HistoryAssignmentLog writes it. While the main window
// verifies, a delivered assignment's line says "pending" and the assignment is handed to the
// window on the GUI thread with its run id, for the verification's line.
//
// Threads: record from any (a setup worker's, as it ends); setVerify on the GUI thread. The
// store, the context and the boxes outlive the log, and the log every worker.
class VerifyingAssignmentLog final : public AssignmentLog {
 public:
  using Verify = std::function<void(const AssignmentFacts& facts, const std::string& run)>;

  VerifyingAssignmentLog(std::shared_ptr<GuiGate> gate, commission::HistoryStore& store,
                         const commission::RunContext& context, std::string program, MessageBoxes& boxes);

  // `verify` takes the delivered assignments recorded from now on; an empty one none.
  void setVerify(Verify verify);
  void record(const AssignmentFacts& facts) override;

 private:
  void handOver(const AssignmentFacts& facts, const std::string& run);  // GUI thread

  std::shared_ptr<GuiGate> gate_;
  commission::HistoryStore& store_;
  const commission::RunContext& context_;
  const std::string program_;
  MessageBoxes& boxes_;
  std::mutex mutex_;
  bool verifying_ = false;  // guarded by mutex_
  Verify verify_;           // GUI thread only
};

}  // namespace netvell
