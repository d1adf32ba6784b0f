/*
 * Hands socket notifications, posted through the gate, to the attached window's handler.
 */
#include "app/qt_notification_window.h"

namespace netvell {

void QtNotificationWindow::attach(QObject* window, Handler handler) {
  window_ = window;
  handler_ = std::move(handler);
}

void QtNotificationWindow::postSocketNotification(SocketHandle socket, std::uint32_t lParam) {
  gate_->post([this, socket, lParam] {
    // window_ is a QPointer, so once the window is destroyed the notification is dropped.
    if (window_ != nullptr) {
      handler_(static_cast<std::uintptr_t>(socket), lParam);
    }
  });
}

}  // namespace netvell
