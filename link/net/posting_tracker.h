#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace netvell {

// Lets a closing thread wait until notifications that another thread is posting outside its
// owner's lock have been handed over, so that a window may be destroyed once its sockets are
// closed. The posting thread calls begin while its owner's lock still shows the socket
// registered, and end after the last post; the closing thread calls waitUntilIdle after it
// unregistered the socket, without holding that lock.
class PostingTracker {
 public:
  void begin() {
    std::lock_guard lock(mutex_);
    ++active_;
  }
  void end() {
    std::lock_guard lock(mutex_);
    --active_;
    idle_.notify_all();
  }
  void waitUntilIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return active_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable idle_;
  std::size_t active_ = 0;  // guarded by mutex_
};

}  // namespace netvell
