#include "app-windows/modeless_keys.h"

#include <vector>

namespace netvell {

namespace {

// The GUI thread's dialogs; only that thread reads or changes this.
std::vector<HWND>& dialogs() {
  static std::vector<HWND> registered;
  return registered;
}

LRESULT CALLBACK onMessage(int code, WPARAM removing, LPARAM lParam) {
  auto* message = reinterpret_cast<MSG*>(lParam);
  if (code == HC_ACTION && removing == PM_REMOVE && message->message >= WM_KEYFIRST &&
      message->message <= WM_KEYLAST) {
    for (const HWND dialog : dialogs()) {
      if (::IsWindowVisible(dialog) && (message->hwnd == dialog || ::IsChild(dialog, message->hwnd)) &&
          ::IsDialogMessageW(dialog, message)) {
        message->message = WM_NULL;  // handled: the modal loop gets nothing to do
        break;
      }
    }
  }
  return ::CallNextHookEx(nullptr, code, removing, lParam);
}

}  // namespace

void takeDialogKeys(HWND dialog) {
  static const HHOOK hook = ::SetWindowsHookExW(WH_GETMESSAGE, onMessage, nullptr, ::GetCurrentThreadId());
  (void)hook;
  dialogs().push_back(dialog);
}

}  // namespace netvell
