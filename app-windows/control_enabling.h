#pragma once

#include <windows.h>

namespace netvell {

// Enables or disables a control of `dialog`. A disabled control loses the keyboard focus
// without handing it on, after which the dialog's keys (Tab, Esc, the mnemonics) reach nothing:
// the focus goes to `fallback` first.
inline void enableControl(HWND dialog, HWND control, bool enable, HWND fallback) {
  if (!enable && ::GetFocus() == control) {
    ::SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(fallback), TRUE);
  }
  ::EnableWindow(control, enable ? TRUE : FALSE);
}

}  // namespace netvell
