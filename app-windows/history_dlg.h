#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app-windows/dialog_procedure.h"
#include "app-windows/window_job.h"
#include "commission/history_store.h"
#include "frontend/history_reading.h"

namespace netvell {

// Program > History… as a Win32 window: every assignment the history holds, one row per
// device and run, in a report-view ListView of frontend/history_table's columns (owner data:
// the list asks for the cells it shows); a filter field narrowing them to a MAC-ID or any
// text, Refresh, Export CSV… of the rows shown, Close. Modeless beside the main dialog; it
// reads the history when it opens and on Refresh, on a thread of its own (a long history
// never stalls the program), and closing it hides it.
//
// Threads: every member runs on the GUI thread; the read runs on the job's and posts the
// entries to the window.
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
  void showRead(commission::HistoryFile read);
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
  // Runs on job_, declared before it: the job is joined before the reading goes.
  frontend::HistoryReading reading_{history_, job_, [this](commission::HistoryFile read) { showRead(std::move(read)); }};
  // Declared last, so stopped and joined first.
  WindowJob job_;
};

}  // namespace netvell
