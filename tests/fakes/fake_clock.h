#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "link/net/clock.h"

namespace netvell::testing {

// Time for tests, with hooks on sleep. Fake by default: time moves only when someone sleeps
// (or a test advances it). Real time sleeps for real, for tests where another process must
// answer meanwhile. Sleeps are numbered from 1 in the order they begin and recorded.
class FakeClock final : public Clock {
 public:
  enum class Time { Fake, Real };
  explicit FakeClock(Time time = Time::Fake) : time_(time) {}

  TimePoint now() override {
    std::lock_guard lock(mutex_);
    ++nowCalls_;
    return time_ == Time::Real ? std::chrono::steady_clock::now() : now_;
  }

  void sleepFor(std::chrono::milliseconds duration) override {
    std::vector<Hook> hooks;
    std::chrono::milliseconds passed{0};
    int sleeper = 0;
    {
      std::unique_lock lock(mutex_);
      sleeper = static_cast<int>(sleeps_.size()) + 1;
      sleeps_.push_back(duration);
      changed_.notify_all();
      changed_.wait(lock, [&] { return !held_ || opened_.count(sleeper) != 0; });
      passed = (duration * passPercent_ + std::chrono::milliseconds(99)) / 100;
      slept_ += passed;
      if (time_ == Time::Fake) now_ += passed;
      hooks = hooks_;
    }
    if (time_ == Time::Real) std::this_thread::sleep_for(passed);
    for (const Hook& hook : hooks) hook(sleeper, duration);
  }

  // Adds `hook`, run after each sleep on the sleeping thread (after the hooks added before):
  // what happens "meanwhile".
  void onSleep(std::function<void(std::chrono::milliseconds)> hook) {
    addHook([hook = std::move(hook)](int, std::chrono::milliseconds duration) { hook(duration); });
  }
  // Adds `action`, run once, after the sleep with this number.
  void afterSleep(int number, std::function<void()> action) {
    addHook([number, action = std::move(action)](int sleeper, std::chrono::milliseconds) {
      if (sleeper == number) action();
    });
  }
  // Only this share of each requested sleep passes, rounded up, as real sleeps may end early.
  void passPercentOfEachSleep(int percent) {
    std::lock_guard lock(mutex_);
    passPercent_ = percent;
  }
  void advance(std::chrono::milliseconds duration) {
    std::lock_guard lock(mutex_);
    now_ += duration;
  }

  // From now on each sleep waits until the test lets its sleeper go.
  void holdSleeps() {
    std::lock_guard lock(mutex_);
    held_ = true;
  }
  void letGo(int sleeper) {
    std::lock_guard lock(mutex_);
    opened_.insert(sleeper);
    changed_.notify_all();
  }
  // Lets every sleeper go, now and later.
  void letEveryoneGo() {
    std::lock_guard lock(mutex_);
    held_ = false;
    changed_.notify_all();
  }
  // Waits (really, within `patience`) until `count` sleeps have begun.
  bool waitForSleepers(int count, std::chrono::milliseconds patience = std::chrono::seconds(30)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, patience, [&] { return static_cast<int>(sleeps_.size()) >= count; });
  }

  std::vector<std::chrono::milliseconds> sleeps() const {
    std::lock_guard lock(mutex_);
    return sleeps_;
  }
  int sleepCalls() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(sleeps_.size());
  }
  int nowCalls() const {
    std::lock_guard lock(mutex_);
    return nowCalls_;
  }
  // The time that passed in sleeps.
  std::chrono::milliseconds slept() const {
    std::lock_guard lock(mutex_);
    return slept_;
  }

 private:
  using Hook = std::function<void(int sleeper, std::chrono::milliseconds duration)>;
  void addHook(Hook hook) {
    std::lock_guard lock(mutex_);
    hooks_.push_back(std::move(hook));
  }

  const Time time_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  TimePoint now_{std::chrono::hours(24)};
  std::vector<std::chrono::milliseconds> sleeps_;
  std::vector<Hook> hooks_;
  int passPercent_ = 100;
  int nowCalls_ = 0;
  std::chrono::milliseconds slept_{0};
  bool held_ = false;
  std::set<int> opened_;
};

}  // namespace netvell::testing
