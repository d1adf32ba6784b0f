#include "app-windows/windows_message_boxes.h"

#include "link/net/windows_text.h"

namespace netvell {

namespace {

UINT styleOf(BoxType type) {
  switch (type) {
    case BoxType::Warning:
      return MB_OK | MB_ICONEXCLAMATION;
    case BoxType::Information:
      return MB_OK | MB_ICONINFORMATION;
    case BoxType::Question:
      return MB_YESNO | MB_ICONQUESTION;
    case BoxType::Plain:
      break;
  }
  return MB_OK;
}

}  // namespace

int WindowsMessageBoxes::show(const std::string& text, BoxType type) {
  const int fallback = type == BoxType::Question ? kIdNo : kIdOk;
  if (dialog_.gone()) {
    return fallback;
  }
  // A box of another thread comes to the front: nothing else of that thread is on screen.
  const HWND owner = dialog_.onGuiThread() ? dialog_.get() : nullptr;
  const UINT style = styleOf(type) | (owner == nullptr ? MB_SETFOREGROUND : 0u);
  switch (::MessageBoxW(owner, wideFromUtf8(text).c_str(), caption_.c_str(), style)) {
    case IDYES:
      return kIdYes;
    case IDNO:
      return kIdNo;
    case 0:
      return fallback;  // no box could be shown
    default:
      return kIdOk;
  }
}

}  // namespace netvell
