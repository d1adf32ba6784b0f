#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace netvell {

// Lets a closing thread wait until notifications that the pump thread posts outside its
// owner's lock have been handed over, so that a window may be destroyed once its sockets are
// closed. Guarded by the owner's mutex, which every call holds: the pump thread calls begin
// while the socket is still registered and end after its last post; the closing thread calls
// waitUntilIdle once it has unregistered the socket. Taking the owner's lock again after
// posting also orders the posts before whatever that thread does next under the lock.
class PostingTracker {
 public:
  void begin() { ++active_; }
  void end() {
    --active_;
    idle_.notify_all();
  }
  void waitUntilIdle(std::unique_lock<std::mutex>& ownerLock) {
    idle_.wait(ownerLock, [this] { return active_ == 0; });
  }

 private:
  std::condition_variable idle_;
  std::size_t active_ = 0;
};

}  // namespace netvell
