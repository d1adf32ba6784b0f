/*
 * Posts a socket notification to the main dialog's queue, or drops it while the handle is null.
 */
#include "app-windows/windows_notification_window.h"

namespace netvell {

void WindowsNotificationWindow::postSocketNotification(SocketHandle socket, std::uint32_t lParam) {
  if (const HWND dialog = dialog_.get(); dialog != nullptr) {
    ::PostMessageW(dialog, kSocketNotifyMessage, static_cast<WPARAM>(socket), static_cast<LPARAM>(lParam));
  }
}

}  // namespace netvell
