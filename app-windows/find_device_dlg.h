#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "app-windows/dialog_procedure.h"
#include "app-windows/window_job.h"
#include "frontend/adapter_choices.h"
#include "frontend/commission_ports.h"

namespace netvell {

// Fi&nd… of the main dialog as a modal Win32 dialog (template 143): the devices that answer the
// discovery query on a chosen adapter, one row per MAC-ID with the addresses it answered from
// (frontend/find_texts); Use hands the chosen row's MAC-ID back. The query goes out only when
// Find is pressed, through the segment opener, on the WindowJob's thread, which posts a copy of
// its result; closing the dialog stops and joins it.
class FindDeviceDlg {
 public:
  explicit FindDeviceDlg(const CommissionPorts& ports) : ports_(ports) {}
  FindDeviceDlg(const FindDeviceDlg&) = delete;
  FindDeviceDlg& operator=(const FindDeviceDlg&) = delete;

  // Runs the dialog over `owner`: the chosen device's MAC-ID text once Use was pressed.
  std::optional<std::string> run(HWND owner);

 private:
  template <typename Dialog>
  friend INT_PTR CALLBACK dialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void attach(HWND window) { window_ = window; }
  INT_PTR handle(UINT message, WPARAM wParam, LPARAM lParam);
  void onInit();
  void onFind();
  void finish(int result);
  void setBusy(bool busy);
  int chosenRow() const;
  HWND item(int id) const { return ::GetDlgItem(window_, id); }

  const CommissionPorts& ports_;
  std::vector<AdapterChoice> adapters_;
  std::vector<std::string> found_;  // the rows' MAC-IDs, in the list's order
  std::optional<std::string> chosen_;
  HWND window_ = nullptr;
  WindowJob job_;  // last: stopped and joined first
};

}  // namespace netvell
