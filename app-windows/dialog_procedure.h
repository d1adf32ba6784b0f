#pragma once

#include <windows.h>

#include <optional>

#include "app-windows/modeless_keys.h"

namespace netvell {

// The dialog procedure of a dialog object: WM_INITDIALOG's lParam is the object, kept in the
// window's DWLP_USER and told its window by attach(); from then on every message goes to its
// handle(). Messages before WM_INITDIALOG (WM_SETFONT) are left to the dialog manager.
template <typename Dialog>
INT_PTR CALLBACK dialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    ::SetWindowLongPtrW(window, DWLP_USER, lParam);
    reinterpret_cast<Dialog*>(lParam)->attach(window);
  }
  auto* dialog = reinterpret_cast<Dialog*>(::GetWindowLongPtrW(window, DWLP_USER));
  return dialog == nullptr ? FALSE : dialog->handle(message, wParam, lParam);
}

// Makes a modeless dialog of template `templateId` over `owner` for `dialog` the first time
// (its attach sets `window`), its keys taken as dialogs take them; false when it cannot be made.
template <typename Dialog>
bool madeModeless(Dialog& dialog, const HWND& window, int templateId, HWND owner) {
  if (window != nullptr) return true;
  ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId), owner, dialogProcedure<Dialog>,
                       reinterpret_cast<LPARAM>(&dialog));
  if (window == nullptr) return false;
  takeDialogKeys(window);
  return true;
}

// What a dialog procedure returns for WM_NOTIFY: `answer` set as the dialog's result, or
// nothing to leave the notification to the system.
inline INT_PTR notifyAnswer(HWND window, std::optional<LRESULT> answer) {
  if (!answer) return FALSE;
  ::SetWindowLongPtrW(window, DWLP_MSGRESULT, *answer);
  return TRUE;
}

}  // namespace netvell
