#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "app-windows/dialog_procedure.h"
#include "app-windows/window_job.h"
#include "frontend/network_check_ports.h"

namespace netvell {

// Help > Check network… as a Win32 window (template 141): the network check's findings in a
// report-view ListView (severity in its colour, adapter, what was found, what it means, what
// to do), narrowed to one adapter, the chosen finding's sentences whole below it, Refresh, and
// Probe, which sends one discovery query on the chosen adapter and lists who answered in a
// second ListView. Modeless beside the main dialog; closing it stops its worker and hides it.
//
// Threads: every member runs on the GUI thread. The facts are gathered and the probe run on the
// WindowJob's thread, which touches nothing of the window and posts a copy of its result.
class CheckNetworkDlg {
 public:
  explicit CheckNetworkDlg(NetworkCheckPorts ports);
  CheckNetworkDlg(const CheckNetworkDlg&) = delete;
  CheckNetworkDlg& operator=(const CheckNetworkDlg&) = delete;

  // Shows the window, making it over `owner` the first time, and gathers the facts afresh.
  void show(HWND owner);
  // Asks the worker to stop and waits for its end.
  void stopWorker() { job_.stop(); }

 private:
  template <typename Dialog>
  friend INT_PTR CALLBACK dialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void attach(HWND window) { window_ = window; }
  INT_PTR handle(UINT message, WPARAM wParam, LPARAM lParam);
  void onInit();
  std::optional<LRESULT> onNotify(const NMHDR& header, LPARAM lParam);
  void refresh();
  void probe();
  void showFacts(netcheck::NetworkFacts facts);
  void fillAdapterChoice();
  void showFindings();
  void showFinding(int row);
  void showProbe(const netcheck::SegmentProbeResult& result);
  std::optional<std::string> chosenAdapter() const;
  void setBusy(bool busy);
  void close();
  HWND item(int id) const { return ::GetDlgItem(window_, id); }

  NetworkCheckPorts ports_;
  std::optional<netcheck::NetworkFacts> facts_;  // the last facts gathered
  std::vector<netcheck::Finding> findings_;      // as shown
  std::vector<std::string> adapterNames_;        // the choice's, after "All adapters"
  bool busy_ = false;
  HWND window_ = nullptr;
  WindowJob job_;  // last: stopped and joined first
};

}  // namespace netvell
