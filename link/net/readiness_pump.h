#pragma once

#include <cstdint>
#include <functional>
#include <thread>

namespace netvell {

// One thread that waits for readable descriptors (epoll, level-triggered) and calls `ready`
// with the key each was added under. add and remove may be called from any thread; after
// remove, `ready` may still see the removed key once (from a wait already returned), so keys
// are never reused. The destructor wakes the thread (eventfd) and joins it.
class ReadinessPump {
 public:
  explicit ReadinessPump(std::function<void(std::uint64_t key)> ready);
  ~ReadinessPump();
  ReadinessPump(const ReadinessPump&) = delete;
  ReadinessPump& operator=(const ReadinessPump&) = delete;

  // False with errno set when the descriptor could not be watched. A descriptor added `once`
  // is reported one time only, until rearm.
  bool add(int descriptor, std::uint64_t key, bool once = false);
  void rearm(int descriptor, std::uint64_t key);
  void remove(int descriptor);
  bool onPumpThread() const;
  bool running() const { return thread_.joinable(); }

 private:
  void run();

  std::function<void(std::uint64_t)> ready_;
  int epoll_ = -1;
  int wake_ = -1;
  std::jthread thread_;
};

}  // namespace netvell
