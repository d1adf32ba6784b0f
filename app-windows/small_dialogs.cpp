/*
 * Runs the program's small modal dialogs: the About box, the Advanced Mode keyword box and its
 * check. runKeywordDialog passes a KeywordDialog through DialogBoxParamW's lParam. keywordProc
 * keeps that pointer in DWLP_USER and copies the field's text into it on OK.
 * checkKeywordWhileWaiting runs `setting.matches` on a worker thread. Meanwhile the GUI thread
 * pumps messages, with the window disabled, until an event says the check is done. centreOver
 * places both dialogs.
 */
#include "app-windows/small_dialogs.h"

#include <atomic>
#include <thread>

#include "frontend/resource_ids.h"
#include "link/net/windows_text.h"

namespace netvell {

namespace {

// The caller's string, reached from the dialog procedure through DWLP_USER.
struct KeywordDialog {
  std::string* keyword;
};

HINSTANCE programInstance() { return ::GetModuleHandleW(nullptr); }

INT_PTR CALLBACK aboutProc(HWND box, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      centreOver(box, ::GetWindow(box, GW_OWNER));
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        ::EndDialog(box, LOWORD(wParam));
        return TRUE;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

// The field's text taken out of it: read into a buffer that is wiped after it was converted,
// and the field emptied.
std::string takeKeyword(HWND field) {
  const int length = ::GetWindowTextLengthW(field);
  // The extra element holds the terminator GetWindowTextW writes.
  std::wstring typed(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = ::GetWindowTextW(field, typed.data(), length + 1);
  // A failed read (copied of zero or less) gives an empty keyword.
  std::string keyword = utf8FromWide(std::wstring_view(typed.data(), static_cast<std::size_t>(copied > 0 ? copied : 0)));
  ::SecureZeroMemory(typed.data(), typed.size() * sizeof(wchar_t));
  ::SetWindowTextW(field, L"");
  return keyword;
}

INT_PTR CALLBACK keywordProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      centreOver(dialog, ::GetWindow(dialog, GW_OWNER));
      ::SetFocus(::GetDlgItem(dialog, ids::kKeyword));
      return FALSE;  // the focus is set
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        auto* state = reinterpret_cast<KeywordDialog*>(::GetWindowLongPtrW(dialog, DWLP_USER));
        *state->keyword = takeKeyword(::GetDlgItem(dialog, ids::kKeyword));
        ::EndDialog(dialog, ids::kOk);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        // Cancel empties the field too, and the text is thrown away.
        takeKeyword(::GetDlgItem(dialog, ids::kKeyword));
        ::EndDialog(dialog, ids::kCancel);
        return TRUE;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

}  // namespace

void centreOver(HWND dialog, HWND owner) {
  RECT area{};
  // With no owner, or no rectangle for it, the dialog is centred in the screen's work area.
  if (owner == nullptr || !::GetWindowRect(owner, &area)) {
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  }
  RECT own{};
  ::GetWindowRect(dialog, &own);
  const int width = own.right - own.left;
  const int height = own.bottom - own.top;
  ::SetWindowPos(dialog, nullptr, area.left + (area.right - area.left - width) / 2,
                 area.top + (area.bottom - area.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void runAboutBox(HWND owner) {
  ::DialogBoxParamW(programInstance(), MAKEINTRESOURCEW(ids::kAboutBox), owner, aboutProc, 0);
}

int runKeywordDialog(HWND owner, std::string& keyword) {
  // `state` lives on the stack for the whole modal run, so the pointer stays valid.
  KeywordDialog state{&keyword};
  return static_cast<int>(::DialogBoxParamW(programInstance(), MAKEINTRESOURCEW(ids::kAdvModeDialog), owner,
                                            keywordProc, reinterpret_cast<LPARAM>(&state)));
}

bool checkKeywordWhileWaiting(HWND window, const AdvancedKeyword& setting, std::string& typed) {
  // The event is manual-reset and starts unsignalled; only the worker sets it.
  const HANDLE done = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  const HCURSOR previous = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
  // EnableWindow returns zero when the window was enabled before the call.
  const bool wasEnabled = ::EnableWindow(window, FALSE) == 0;
  bool accepted = false;
  // The checking thread only reads the setting and `typed`, writes `accepted`, then sets the
  // event; the GUI thread reads `accepted` once it has joined the thread.
  std::jthread checking([&] {
    accepted = setting.matches(typed);
    if (done != nullptr) ::SetEvent(done);
  });
  // Any result other than the event, such as queued input, is dispatched and the wait starts
  // again. Without an event, join simply blocks.
  while (done != nullptr &&
         ::MsgWaitForMultipleObjects(1, &done, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        ::PostQuitMessage(static_cast<int>(message.wParam));
        break;
      }
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  }
  // `accepted` is read only after the join, so the worker's write is complete.
  checking.join();
  // A window that was disabled beforehand stays disabled.
  if (wasEnabled) ::EnableWindow(window, TRUE);
  ::SetCursor(previous);
  if (done != nullptr) ::CloseHandle(done);
  return accepted;
}

}  // namespace netvell
