#pragma once

#include <QString>
#include <memory>

#include "app/dialog_ports.h"
#include "app/gui_gate.h"
#include "app/qt_message_boxes.h"
#include "app/qt_notification_window.h"
#include "app/qt_progress_bar.h"
#include "app/qt_status_line.h"
#include "frontend/verifying_log.h"
#include "assign/linux_adapter_locks.h"
#include "commission/linux_history_file.h"
#include "commission/run_context.h"
#include "frontend/commission_ports.h"
#include "link/net/clock.h"

namespace netvell {

// The program's own ports and process-wide values. Made once on the GUI thread and never
// destroyed: a setup worker that nobody waits for may still use them while the process ends
// (process_lifetimes.h).
class ProgramPorts {
 public:
  explicit ProgramPorts(const QString& applicationName);

  // The main window's ports: these and the Linux ones of the device link.
  DialogPorts dialogPorts();
  // The commissioning window's: the Linux segments, this clock, the history file, the context.
  CommissionPorts commissionPorts();

  GuiGate& gate() { return *gate_; }
  MessageBoxes& boxes() { return boxes_; }

 private:
  std::shared_ptr<GuiGate> gate_;
  QtMessageBoxes boxes_;
  QtProgressBar progress_;
  QtStatusLine statusLine_;
  QtNotificationWindow notifications_;
  SharedValues shared_;
  SteadyClock clock_;
  DetachedWorkerLauncher launcher_;
  LinuxAdapterLocks adapterLocks_;
  const commission::RunContext context_;  // who and when, read once from the system
  commission::LinuxHistoryFile historyFile_;
  frontend::VerifyingLog history_;  // published in shared_: every assignment's line
};

}  // namespace netvell
