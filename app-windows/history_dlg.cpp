/*
 * Shows the assignment history in a modeless window whose ListView holds no text of its own and
 * asks for each cell when it draws it. A read of the history runs on `job_` through `reading_`,
 * which hands the file back to `showRead` on the GUI thread. `entries_` holds every entry, and
 * `rows_` holds the indices of the entries that match the filter, in display order. Both the
 * list's item count and the CSV export come from `rows_`. Close, Esc and the close box only hide
 * the window, so the member state lasts from one `show` to the next.
 */
#include "app-windows/history_dlg.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <array>

#include "app-windows/list_view.h"
#include "app-windows/window_ids.h"
#include "app-windows/window_text.h"
#include "app-windows/windows_save_file.h"
#include "frontend/history_table.h"
#include "frontend/history_texts.h"
#include "link/net/windows_text.h"

namespace netvell {

namespace {

// Column widths in dialog units, in the order of frontend::HistoryColumn.
constexpr std::array<int, frontend::kHistoryColumns> kColumnWidths = {88, 44, 44, 52, 72, 56, 56, 44, 58};

}  // namespace

// Only stores the store's reference; the window is made on the first `show`.
HistoryDlg::HistoryDlg(commission::HistoryStore& history) : history_(history) {}

void HistoryDlg::show(HWND owner) {
  // Nothing is shown if the window could not be made.
  if (!madeModeless(*this, window_, ids::kHistoryWindow, owner)) return;
  // Every `show` starts a fresh read, so the list reflects changes made since it was last open.
  reload();
  ::ShowWindow(window_, SW_SHOWNORMAL);
  ::SetForegroundWindow(window_);
}

INT_PTR HistoryDlg::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      onInit();
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case ids::kHiFilter:
          // Re-filters on every keystroke in the filter field.
          if (HIWORD(wParam) == EN_CHANGE) applyFilter();
          break;
        case ids::kHiRefresh: reload(); break;
        case ids::kHiExport: onExport(); break;
        // Hiding instead of ending keeps the window, the entries and a running read for the next
        // `show`.
        case IDCANCEL: ::ShowWindow(window_, SW_HIDE); break;  // Close, Esc
        default: break;
      }
      return TRUE;
    case WM_NOTIFY:
      // A handled notification gets its result through `notifyAnswer`; an empty optional marks it
      // as not handled.
      return notifyAnswer(window_, onNotify(*reinterpret_cast<const NMHDR*>(lParam), lParam));
    case WM_CLOSE:
      ::ShowWindow(window_, SW_HIDE);
      return TRUE;
    case WindowJob::kJobTaskMessage:
      WindowJob::runPosted(lParam);
      return TRUE;
    default:
      return FALSE;
  }
}

void HistoryDlg::onInit() {
  job_.setWindow(window_);
  const HWND list = item(ids::kHiEntries);
  ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_LABELTIP | LVS_EX_DOUBLEBUFFER);
  const frontend::HistoryCells headings = frontend::historyHeadings();
  std::vector<ListColumn> columns;
  // Widths are taken in heading order, which matches the order of frontend::HistoryColumn.
  for (std::size_t column = 0; column < headings.size(); ++column) columns.push_back({headings[column], kColumnWidths[column]});
  addListColumns(window_, list, columns);
}

std::optional<LRESULT> HistoryDlg::onNotify(const NMHDR& header, LPARAM lParam) {
  // Only the entries list's requests for cell text are answered.
  if (header.idFrom != static_cast<UINT_PTR>(ids::kHiEntries) || header.code != LVN_GETDISPINFOW) return std::nullopt;
  LVITEMW& cell = reinterpret_cast<NMLVDISPINFOW*>(lParam)->item;
  const auto row = static_cast<std::size_t>(cell.iItem);
  const auto column = static_cast<std::size_t>(cell.iSubItem);
  // A list row is mapped to its entry through `rows_`: if `rows_` is {3, 7}, row 1 shows
  // `entries_[7]`. Rows or columns out of range get empty text.
  giveCellText(cell, row < rows_.size() && column < frontend::kHistoryColumns
                         ? frontend::historyCells(entries_[rows_[row]])[column]
                         : std::string());
  return 0;
}

void HistoryDlg::reload() {
  // The "reading" status is set only when no read is already under way.
  if (!reading_.reading()) setWindowText(item(ids::kHiStatus), frontend::historyReadingText());
  reading_.read();
}

void HistoryDlg::showRead(commission::HistoryFile read) {
  // The note is built from the read result and the store's path as UTF-8.
  readNote_ = frontend::historyReadNote(read, utf8FromWide(history_.place().wstring()));
  entries_ = std::move(read.entries);
  applyFilter();
  sayCounts();  // the read's job has not ended yet
  // The latest assignments.
  if (!rows_.empty()) ListView_EnsureVisible(item(ids::kHiEntries), static_cast<int>(rows_.size()) - 1, FALSE);
}

std::string HistoryDlg::filter() const {
  const std::string text = windowText(::GetDlgItem(window_, ids::kHiFilter));
  // Spaces and tabs are trimmed from both ends: "  00-20 \t" gives "00-20", and an all-blank field
  // gives an empty filter.
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

void HistoryDlg::applyFilter() {
  rows_ = frontend::matchingHistoryRows(entries_, filter());
  const HWND list = item(ids::kHiEntries);
  // Only the count is set, since the list asks for the text itself; the invalidation makes it ask
  // again for rows already on screen.
  ListView_SetItemCountEx(list, static_cast<int>(rows_.size()), 0);
  ::InvalidateRect(list, nullptr, FALSE);
  // While a read is running, the counts are left to `showRead`, so the "reading" status is not
  // overwritten.
  if (!reading_.reading()) sayCounts();
}

void HistoryDlg::sayCounts() {
  // The last argument tells the counts text whether a filter narrows the list.
  const std::string counts = frontend::historyCountsText(rows_.size(), entries_.size(), !filter().empty());
  setWindowText(item(ids::kHiStatus), readNote_.empty() ? counts : counts + " " + readNote_);
}

void HistoryDlg::onExport() {
  // A buffer of 4096 wide characters, zero-filled, so the suggested name is already terminated;
  // the dialog writes the chosen path back into it.
  std::wstring path(4096, L'\0');
  const std::wstring suggested = L"history.csv";
  std::copy(suggested.begin(), suggested.end(), path.begin());
  OPENFILENAMEW choice{};
  choice.lStructSize = sizeof choice;
  choice.hwndOwner = window_;
  // Pairs of description and pattern, each ending in \0, with the literal's own terminator closing
  // the list.
  choice.lpstrFilter = L"CSV files (*.csv)\0*.csv\0All files\0*.*\0";
  choice.lpstrFile = path.data();
  choice.nMaxFile = static_cast<DWORD>(path.size());
  choice.lpstrTitle = L"Export history";
  choice.lpstrDefExt = L"csv";  // added before the overwrite question, so it asks about the file written
  choice.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_OVERWRITEPROMPT;
  // Cancel, and any failure of the dialog, leave everything unchanged.
  if (!::GetSaveFileNameW(&choice)) return;
  // Cuts the string at the path's terminator.
  path.resize(path.find(L'\0'));
  const std::string shown = utf8FromWide(path);
  // Only the filtered rows are written, in the order shown; the status line reports the count
  // written or the failure.
  setWindowText(item(ids::kHiStatus), saveWholeFile(path, frontend::historyCsv(entries_, rows_))
                                ? frontend::historyExportedText(rows_.size(), shown)
                                : frontend::historyNotExportedText(shown));
}

}  // namespace netvell
