#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "link/net/windows_text.h"

namespace netvell {

// What a control of this program shows, in UTF-8.
inline std::string windowText(HWND control) {
  const int length = ::GetWindowTextLengthW(control);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = ::GetWindowTextW(control, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return utf8FromWide(text);
}

// Puts `text` (UTF-8) into a control.
inline void setWindowText(HWND control, std::string_view text) {
  ::SetWindowTextW(control, wideFromUtf8(text).c_str());
}

}  // namespace netvell
