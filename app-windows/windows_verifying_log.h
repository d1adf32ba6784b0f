#pragma once

#include <windows.h>

#include <functional>
#include <mutex>
#include <string>

#include "adapters/message_boxes.h"
#include "app-windows/window_handle.h"
#include "assign/assignment_log.h"
#include "commission/history_store.h"
#include "commission/run_context.h"

namespace netvell {

// The program's record of the Assign command's assignments: each one's history line under a
// run id of its own (commission::HistoryAssignmentLog). While the main dialog verifies, a
// delivered assignment's line says "pending" and the assignment is posted to the dialog as
// kHandOverMessage, for the verification's line.
//
// Threads: record from any (a setup worker's, as it ends); setVerify and handOver on the GUI
// thread. The store, the context, the boxes and the handle outlive the log, and the log every
// worker.
class WindowsVerifyingLog final : public AssignmentLog {
 public:
  static constexpr UINT kHandOverMessage = WM_APP + 5;
  using Verify = std::function<void(const AssignmentFacts& facts, const std::string& run)>;

  WindowsVerifyingLog(WindowHandle& dialog, commission::HistoryStore& store, const commission::RunContext& context,
                      std::string program, MessageBoxes& boxes);

  // `verify` takes the delivered assignments recorded from now on; an empty one none.
  void setVerify(Verify verify);
  void record(const AssignmentFacts& facts) override;
  // kHandOverMessage's handler: hands the posted assignment to `verify`, once.
  static void handOver(LPARAM posted);

 private:
  // The line that said "pending" learns that no verification follows.
  void notVerified(const AssignmentFacts& facts, const std::string& run);

  WindowHandle& dialog_;
  commission::HistoryStore& store_;
  const commission::RunContext& context_;
  const std::string program_;
  MessageBoxes& boxes_;
  std::mutex mutex_;
  bool verifying_ = false;  // guarded by mutex_
  Verify verify_;           // GUI thread only
};

}  // namespace netvell
