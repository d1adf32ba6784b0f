#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "link/net/clock.h"

namespace netvell::testing {

// Time that moves only when someone sleeps (or a test advances it); sleeps are recorded.
class FakeClock final : public Clock {
 public:
  TimePoint now() override {
    std::lock_guard lock(mutex_);
    return now_;
  }
  void sleepFor(std::chrono::milliseconds duration) override {
    std::function<void(std::chrono::milliseconds)> hook;
    {
      std::lock_guard lock(mutex_);
      sleeps_.push_back(duration);
      now_ += duration;
      hook = onSleep_;
    }
    if (hook) hook(duration);
  }
  // Called after each sleep, on the sleeping thread: what happens "meanwhile".
  void onSleep(std::function<void(std::chrono::milliseconds)> hook) {
    std::lock_guard lock(mutex_);
    onSleep_ = std::move(hook);
  }
  void advance(std::chrono::milliseconds duration) {
    std::lock_guard lock(mutex_);
    now_ += duration;
  }
  std::vector<std::chrono::milliseconds> sleeps() const {
    std::lock_guard lock(mutex_);
    return sleeps_;
  }

 private:
  mutable std::mutex mutex_;
  TimePoint now_{std::chrono::hours(24)};
  std::vector<std::chrono::milliseconds> sleeps_;
  std::function<void(std::chrono::milliseconds)> onSleep_;
};

}  // namespace netvell::testing
