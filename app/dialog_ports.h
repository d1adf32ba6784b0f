#pragma once

#include <QStringList>
#include <functional>

#include "adapters/message_boxes.h"
#include "app/qt_notification_window.h"
#include "app/qt_progress_bar.h"
#include "app/qt_status_line.h"
#include "frontend/verifying_log.h"
#include "assign/adapter_locks.h"
#include "assign/setup_worker.h"
#include "assign/shared_values.h"
#include "frontend/network_check_ports.h"
#include "keyword/advanced_keyword.h"
#include "link/net/interface_tables.h"
#include "link/net/reachability_probe.h"
#include "link/net/socket_layer.h"
#include "link/net/system_error_text.h"
#include "link/xport_manager.h"

namespace netvell {

// Everything the main dialog reaches beyond its own widgets. The program passes the Linux
// ones (main.cpp); tests pass fakes. Every object here outlives the dialog.
struct DialogPorts {
  SharedValues& shared;
  MessageBoxes& boxes;
  ReachabilityProbe& probe;
  WorkerLauncher& launcher;
  AdapterLocks& adapterLocks;
  InterfaceTables& tables;
  SystemErrorText& errorText;
  SocketLayer& sockets;                     // for the sockets check at the dialog's start
  std::function<XportManager&()> manager;   // the first data exchange's instance()
  QtNotificationWindow& notifications;
  QtProgressBar& progress;
  QtStatusLine& statusLine;                 // below the form: the setup worker's warnings
  std::function<AdvancedKeyword()> keyword;  // the setting in force, read at each use
  QStringList helpFiles;                    // where the help file may be, in order
  NetworkCheckPorts networkCheck;           // Help > Check network…
  // The assignments' record, which hands delivered ones to the window to verify; none: the
  // window does not verify.
  frontend::VerifyingLog* verifyingLog = nullptr;
};

}  // namespace netvell
