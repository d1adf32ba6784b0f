#pragma once

#include <windows.h>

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

}  // namespace netvell
