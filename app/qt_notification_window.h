#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>

#include "app/gui_gate.h"
#include "link/net/notification_window.h"

namespace netvell {

// The XportManager's notification window: each socket notification, posted from any thread,
// is handed in order to the attached window's handler on the GUI thread. Outlives the
// window (the manager keeps it for the life of the process); once the window or the GUI has
// gone, notifications are dropped.
class QtNotificationWindow final : public NotificationWindow {
 public:
  using Handler = std::function<void(std::uintptr_t wParam, std::uint32_t lParam)>;

  explicit QtNotificationWindow(std::shared_ptr<GuiGate> gate) : gate_(std::move(gate)) {}

  // GUI thread only. `handler` runs while `window` exists.
  void attach(QObject* window, Handler handler);
  void postSocketNotification(SocketHandle socket, std::uint32_t lParam) override;

 private:
  std::shared_ptr<GuiGate> gate_;
  QPointer<QObject> window_;  // GUI thread only
  Handler handler_;           // GUI thread only
};

}  // namespace netvell
