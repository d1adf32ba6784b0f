#pragma once

#include <cstdint>

#include "link/net/socket_layer.h"

namespace netvell {

// Socket events and the packing of their notification: the event in the low 16 bits,
// an error code in the high 16 bits.
inline constexpr std::uint32_t kFdRead = 1;
inline constexpr std::uint32_t kFdWrite = 2;

constexpr std::uint32_t socketNotificationParam(std::uint32_t event, std::uint32_t error = 0) {
  return (error << 16) | (event & 0xFFFFu);
}

// Where socket readiness goes. The socket layer posts from its own thread; the window hands
// each notification, in the order posted, to XportManager::onSocketNotification on the thread
// that owns the device table.
class NotificationWindow {
 public:
  virtual ~NotificationWindow() = default;
  virtual void postSocketNotification(SocketHandle socket, std::uint32_t lParam) = 0;
};

}  // namespace netvell
