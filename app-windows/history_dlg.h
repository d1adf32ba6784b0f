#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app-windows/dialog_procedure.h"
#include "commission/history_store.h"

namespace netvell {

// Program > History… as a Win32 window: every assignment the history holds, one row per
// device and run, in a report-view ListView of frontend/history_table's columns (owner data:
// the list asks for the cells it shows); a filter field narrowing them to a MAC-ID or any
// text, Refresh, Export CSV… of the rows shown, Close. Modeless beside the main dialog; it
// reads the history when it opens and on Refresh, and closing it hides it.
//
// Threads: the GUI thread only.
class HistoryDlg {
 public:
  explicit HistoryDlg(commission::HistoryStore& history);
  HistoryDlg(const HistoryDlg&) = delete;
  HistoryDlg& operator=(const HistoryDlg&) = delete;

  // Shows the window, making it over `owner` the first time, and reads the history afresh.
  void show(HWND owner);

 private:
  template <typename Dialog>
  friend INT_PTR CALLBACK dialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void attach(HWND window) { window_ = window; }
  INT_PTR handle(UINT message, WPARAM wParam, LPARAM lParam);
  void onInit();
  std::optional<LRESULT> onNotify(const NMHDR& header, LPARAM lParam);
  void reload();
  void applyFilter();
  void sayCounts();
  void onExport();
  std::string filter() const;
  HWND item(int id) const { return ::GetDlgItem(window_, id); }

  commission::HistoryStore& history_;
  std::vector<commission::HistoryEntry> entries_;
  std::vector<std::size_t> rows_;  // the entries shown, by index
  std::string readNote_;           // what reading had to say beside the counts
  HWND window_ = nullptr;
};

}  // namespace netvell
