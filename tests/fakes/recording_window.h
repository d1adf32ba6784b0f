#pragma once

#include <mutex>
#include <utility>
#include <vector>

#include "link/net/notification_window.h"

namespace netvell::testing {

// Records notifications; a test hands them to the manager when it chooses.
class RecordingWindow final : public NotificationWindow {
 public:
  void postSocketNotification(SocketHandle socket, std::uint32_t lParam) override {
    std::lock_guard lock(mutex_);
    posted_.emplace_back(socket, lParam);
  }
  std::vector<std::pair<SocketHandle, std::uint32_t>> take() {
    std::lock_guard lock(mutex_);
    return std::exchange(posted_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<SocketHandle, std::uint32_t>> posted_;
};

}  // namespace netvell::testing
