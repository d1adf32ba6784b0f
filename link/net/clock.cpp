/*
 * Implements the clock port with std::chrono::steady_clock for time and
 * std::this_thread::sleep_for for waiting.
 */
#include "link/net/clock.h"

#include <thread>

namespace netvell {

Clock::TimePoint SteadyClock::now() { return std::chrono::steady_clock::now(); }

void SteadyClock::sleepFor(std::chrono::milliseconds duration) {
  std::this_thread::sleep_for(duration);
}

}  // namespace netvell
