#pragma once

#include <chrono>

namespace netvell {

// Monotonic time and sleeping, behind a port so that tests need not wait for real.
class Clock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  virtual ~Clock() = default;
  virtual TimePoint now() = 0;
  virtual void sleepFor(std::chrono::milliseconds duration) = 0;
};

class SteadyClock final : public Clock {
 public:
  TimePoint now() override;
  void sleepFor(std::chrono::milliseconds duration) override;
};

}  // namespace netvell
