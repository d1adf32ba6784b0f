#pragma once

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
    std::lock_guard lock(mutex_);
    sleeps_.push_back(duration);
    now_ += duration;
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
};

}  // namespace netvell::testing
