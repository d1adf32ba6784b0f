#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <utility>

#include "link/net/notification_window.h"

namespace netvell {

class XportManager;

// The notification window of programs without a GUI event loop (the command-line front end,
// tests). The socket layer posts from its pump thread; the thread that owns the device table
// dispatches, which runs XportManager::onSocketNotification for each notification in the order
// posted.
class NotificationQueue final : public NotificationWindow {
 public:
  // Any thread; never waits for the dispatching thread.
  void postSocketNotification(SocketHandle socket, std::uint32_t lParam) override;

  // Runs what is queued now; the number run.
  std::size_t dispatchPending(XportManager& manager);
  // Runs notifications as they come until `duration` has passed; the number run.
  std::size_t dispatchFor(XportManager& manager, std::chrono::milliseconds duration);

 private:
  std::size_t run(XportManager& manager, std::deque<std::pair<SocketHandle, std::uint32_t>> batch);

  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::pair<SocketHandle, std::uint32_t>> queue_;
};

}  // namespace netvell
