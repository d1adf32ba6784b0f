#pragma once

#include <functional>
#include <string>

#include "app-windows/window_handle.h"
#include "app-windows/windows_lookup_warnings.h"
#include "app-windows/windows_message_boxes.h"
#include "app-windows/windows_notification_window.h"
#include "app-windows/windows_progress_bar.h"
#include "assign/setup_worker.h"
#include "assign/shared_values.h"
#include "assign/windows_adapter_locks.h"
#include "frontend/verifying_log.h"
#include "commission/run_context.h"
#include "commission/windows_history_file.h"
#include "frontend/commission_ports.h"
#include "frontend/network_check_ports.h"
#include "keyword/advanced_keyword.h"
#include "link/net/clock.h"
#include "link/net/interface_tables.h"
#include "link/net/reachability_probe.h"
#include "link/net/system_error_text.h"
#include "link/xport_manager.h"

namespace netvell {

// Everything the main dialog reaches beyond its own controls. Every object here outlives the
// dialog.
struct WindowsDialogPorts {
  SharedValues& shared;
  MessageBoxes& boxes;
  ReachabilityProbe& probe;
  WorkerLauncher& launcher;
  AdapterLocks& adapterLocks;
  InterfaceTables& tables;
  SystemErrorText& errorText;
  WindowHandle& window;                      // set and cleared by the dialog
  std::function<XportManager&()> manager;    // the first data exchange's instance()
  NotificationWindow& notifications;
  std::function<AdvancedKeyword()> keyword;  // the setting in force, read at each use
  std::wstring helpFile;                     // the HTML help beside the program
  CommissionPorts commission;                // the commissioning window's
  NetworkCheckPorts networkCheck;            // Check network…'s
  frontend::VerifyingLog& verifyingLog;         // hands the dialog the assignments to verify
  std::wstring caption;                      // every box's: the application name
};

// The program's own ports and process-wide values. Made once on the GUI thread and never
// destroyed: a setup worker that nobody waits for may still use them while the process ends
// (app/process_lifetimes.h; here the Windows link ports of link/windows_ports.h stand for the
// Linux ones). Once the dialog has gone, the window handle says so, and every later box or
// progress position of a worker is answered at once.
class WindowsProgramPorts {
 public:
  explicit WindowsProgramPorts(const std::wstring& applicationName);

  WindowsDialogPorts dialogPorts();
  MessageBoxes& boxes() { return boxes_; }
  WindowHandle& window() { return window_; }

 private:
  const std::wstring applicationName_;
  WindowHandle window_;
  WindowsMessageBoxes boxes_;
  WindowsProgressBar progress_;
  WindowsNotificationWindow notifications_;
  SharedValues shared_;
  SteadyClock clock_;
  DetachedWorkerLauncher launcher_;
  WindowsAdapterLocks adapterLocks_;
  const commission::RunContext context_;  // who and when, read once from the system
  commission::WindowsHistoryFile historyFile_;
  frontend::VerifyingLog history_;  // published in shared_: every assignment's line
  WindowsLookupWarnings warnings_;  // published in shared_: a MAC-ID's other answers
};

}  // namespace netvell
