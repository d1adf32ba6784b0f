#pragma once

#include <atomic>

#include "assign/assignment_log.h"
#include "assign/device_lookup.h"
#include "assign/progress_bar.h"
#include "assign/run_guard.h"
#include "link/xport_manager.h"

namespace netvell {

// The values the main window publishes for the Assign command, the setup worker and
// ReportFailure, and the guard that lets one Assign run at a time use the manager. The program
// holds one for the whole process; tests hold their own.
struct SharedValues {
  std::atomic<XportManager*> xportManager{nullptr};
  std::atomic<ProgressBar*> progressBar{nullptr};
  std::atomic<bool> advancedMode{false};
  std::atomic<AssignmentLog*> assignmentLog{nullptr};  // none: assignments are not recorded
  std::atomic<LookupWarnings*> lookupWarnings{nullptr};  // none: a MAC-ID's other answers go unsaid
  RunGuard assignRuns;
};

}  // namespace netvell
