/*
 * Runs a modal dialog that lists the devices answering a discovery query on one chosen network
 * adapter, and returns the MAC-ID of the row the user picks. Pressing Find starts a WindowJob
 * whose worker opens the segment and waits for answers. The worker then posts a copy of the
 * discovery back, and on the GUI thread that copy fills the ListView and `found_` side by side.
 * `found_` therefore holds, in each position, the MAC-ID of the list row with the same index.
 * `chosenRow` relies on that match, and so do the Use button's enabling and `finish`.
 */
#include "app-windows/find_device_dlg.h"

#include <commctrl.h>

#include <vector>

#include "app-windows/control_enabling.h"
#include "app-windows/list_view.h"
#include "app-windows/window_ids.h"
#include "app-windows/window_text.h"
#include "frontend/commission_texts.h"
#include "frontend/find_texts.h"
#include "link/net/windows_text.h"

namespace netvell {

namespace {

const std::vector<ListColumn> kColumns = {{"MAC-ID", 80}, {"Answers from", 180}};

}  // namespace

// `this` travels as the creation parameter to `dialogProcedure`, which routes the messages to
// `handle`; the call blocks until `EndDialog`.
std::optional<std::string> FindDeviceDlg::run(HWND owner) {
  ::DialogBoxParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(ids::kFindWindow), owner,
                    dialogProcedure<FindDeviceDlg>, reinterpret_cast<LPARAM>(this));
  // Only set when `finish(IDOK)` found a selected row, so Cancel, Esc and the close box give an
  // empty optional.
  return chosen_;
}

INT_PTR FindDeviceDlg::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      onInit();
      return TRUE;
    case WM_COMMAND:
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      switch (LOWORD(wParam)) {
        case ids::kFdFind: onFind(); break;
        // Enter and Use arrive here; `finish` keeps the dialog open when no row is selected.
        case IDOK: finish(IDOK); break;
        case IDCANCEL: finish(IDCANCEL); break;
        default: return FALSE;
      }
      return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // Use is enabled only while a row is selected that has a MAC-ID in `found_`, so it stays off
      // after the list is emptied for a new search.
      if (header->idFrom == static_cast<UINT_PTR>(ids::kFdDevices) && header->code == LVN_ITEMCHANGED) {
        ::EnableWindow(item(IDOK), chosenRow() >= 0 ? TRUE : FALSE);
      }
      if (header->idFrom == static_cast<UINT_PTR>(ids::kFdDevices) && header->code == NM_DBLCLK && chosenRow() >= 0) {
        finish(IDOK);
      }
      return FALSE;
    }
    // Work posted by the job's worker runs here, on the GUI thread, where touching the controls
    // and `found_` is allowed.
    case WindowJob::kJobTaskMessage:
      WindowJob::runPosted(lParam);
      return TRUE;
    default:
      return FALSE;
  }
}

void FindDeviceDlg::onInit() {
  // Gives the job the window to post to; it must come before any Find can start a job.
  job_.setWindow(window_);
  const HWND list = item(ids::kFdDevices);
  ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP);
  addListColumns(window_, list, kColumns);
  adapters_ = offeredAdapters(ports_.tables);
  const HWND choice = item(ids::kFdAdapter);
  for (const AdapterChoice& adapter : adapters_) {
    // Each adapter is shown as "friendly name (address)". Its combo index equals its index in
    // `adapters_`, which `onFind` relies on.
    const std::wstring text = wideFromUtf8(adapter.friendlyName + " (" + adapter.address + ")");
    ::SendMessageW(choice, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  ::SendMessageW(choice, CB_SETCURSEL, 0, 0);
  // The prompt differs depending on whether any adapter was offered.
  setWindowText(item(ids::kFdStatus), frontend::findPromptText(!adapters_.empty()));
  ::EnableWindow(item(IDOK), FALSE);
  // With no adapters, this leaves Find and the adapter list disabled for the dialog's whole life.
  setBusy(false);
}

void FindDeviceDlg::onFind() {
  const auto index = ::SendMessageW(item(ids::kFdAdapter), CB_GETCURSEL, 0, 0);
  // CB_GETCURSEL gives -1 when nothing is selected. A press while a query is still running is
  // ignored, so two workers never fill the list at once.
  if (job_.running() || index < 0 || static_cast<std::size_t>(index) >= adapters_.size()) return;
  // Copied by value, because the worker thread uses it after this call returns.
  const AdapterChoice adapter = adapters_[static_cast<std::size_t>(index)];
  setWindowText(item(ids::kFdStatus), frontend::askingDevices(adapter.friendlyName).text);
  ListView_DeleteAllItems(item(ids::kFdDevices));
  // The list and `found_` are cleared together, keeping row i paired with `found_[i]`.
  found_.clear();
  setBusy(true);
  job_.start(
      [this, open = ports_.openSegment, adapter, wait = ports_.limits.discoveryWait](std::stop_token) {
        const SegmentOpening opening = open(adapter);
        if (opening.end != SegmentEnd::Opened) {
          // On failure only the opener's detail text is shown; the list stays empty.
          job_.post([this, detail = opening.detail] { setWindowText(item(ids::kFdStatus), detail); });
          return;
        }
        const commission::Discovery discovery = opening.segment->field().discover(wait);
        job_.post([this, discovery] {
          const HWND list = item(ids::kFdDevices);
          for (const frontend::FoundRow& row : frontend::foundRows(discovery)) {
            // The next row index is the current count: with two rows present, the third answer
            // goes in at row 2, and its MAC-ID at `found_[2]`.
            const int at = static_cast<int>(found_.size());
            addListRow(list, at, {row.mac, row.addresses});
            found_.push_back(row.mac);
          }
          setWindowText(item(ids::kFdStatus), frontend::findOutcomeText(discovery));
          if (!found_.empty()) {
            // Selecting the first row fires LVN_ITEMCHANGED, which enables Use; focus then moves
            // to the list so Enter takes that row.
            ListView_SetItemState(list, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            ::SendMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(list), TRUE);
          }
        });
      },
      [this] { setBusy(false); });
}

// Find and the adapter list are both on only when no query runs and at least one adapter exists.
void FindDeviceDlg::setBusy(bool busy) {
  const bool any = !adapters_.empty();
  enableControl(window_, item(ids::kFdFind), !busy && any, item(IDCANCEL));
  enableControl(window_, item(ids::kFdAdapter), !busy && any, item(IDCANCEL));
}

int FindDeviceDlg::chosenRow() const {
  // Starting at -1 searches from the first item for the first selected one.
  const int row = ListView_GetNextItem(item(ids::kFdDevices), -1, LVNI_SELECTED);
  return row >= 0 && static_cast<std::size_t>(row) < found_.size() ? row : -1;
}

void FindDeviceDlg::finish(int result) {
  // Stops the worker before the dialog's window goes, so no posted task arrives afterwards.
  job_.stop();  // a query under way ends before the dialog does
  if (result == IDOK) {
    const int row = chosenRow();
    if (row < 0) return;
    chosen_ = found_[static_cast<std::size_t>(row)];
  }
  ::EndDialog(window_, result);
}

}  // namespace netvell
