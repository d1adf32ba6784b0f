#include "app/netvell_app.h"

#include <QCoreApplication>
#include <QPointer>

#include "app/linux_quit_signals.h"
#include "app/netvell_dlg.h"
#include "app/program_ports.h"
#include "app/sockets_check.h"
#include "link/linux_ports.h"
#include "link/xport_manager.h"

namespace netvell {

CNETVELLApp theApp;

bool CNETVELLApp::InitInstance() {
  // The common controls and the framework's start are the QApplication's, made by main().
  // Never destroyed: see process_lifetimes.h.
  auto* const ports = new ProgramPorts(QCoreApplication::applicationName());
  if (!socketsStart(linuxLinkPorts().sockets)) {
    ports->boxes().show("Failed to initialize sockets.", BoxType::Plain);
    return false;
  }
  // No ActiveX hosting and no registry key for settings on Linux: nothing to set up.
  // kill, Ctrl+C in the terminal and a logout close the program as its close box does: a
  // commissioning run finishes the writes it has begun and keeps their history. Living past
  // the window, so that a signal while it closes cannot cut such a write short.
  QPointer<CNETVELLDlg> window;
  const QuitSignals quitSignals([&window, ports](int) {
    if (window != nullptr) window->quitOnSignal(ports->gate());
  });
  {
    CNETVELLDlg dialog(ports->dialogPorts());
    dialog.setCommissioning(ports->commissionPorts());
    ports->gate().setMainWindow(&dialog);
    window = &dialog;
    dialog.DoModal();
  }
  // The window has gone: a setup worker still running finds its boxes and progress answered
  // at once from now on.
  ports->gate().close();
  return false;
}

}  // namespace netvell
