#pragma once

#include "app-windows/window_handle.h"
#include "link/net/notification_window.h"

namespace netvell {

// The private message that carries a socket notification to the main dialog: the socket in
// wParam, the event and error in lParam, as the classic asynchronous sockets post them.
inline constexpr UINT kSocketNotifyMessage = WM_USER + 3;

// The XportManager's notification window: each notification is posted to the main dialog's
// queue (PostMessageW, which never waits), so the GUI thread hands them to the manager in the
// order posted. Without the dialog, or once it has gone, notifications are dropped.
class WindowsNotificationWindow final : public NotificationWindow {
 public:
  explicit WindowsNotificationWindow(const WindowHandle& dialog) : dialog_(dialog) {}
  void postSocketNotification(SocketHandle socket, std::uint32_t lParam) override;

 private:
  const WindowHandle& dialog_;
};

}  // namespace netvell
