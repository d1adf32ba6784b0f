#include "commission/parallel_probe.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

namespace netvell::commission {

std::vector<std::optional<AddressCheck>> probeInParallel(DeviceField& field,
                                                         const std::vector<std::uint32_t>& addresses,
                                                         Clock& clock, ProbeLimits limits,
                                                         std::stop_token stop) {
  std::vector<std::optional<AddressCheck>> results(addresses.size());
  const Clock::TimePoint deadline = clock.now() + limits.bound;
  std::atomic<std::size_t> next{0};
  // Each worker writes only the results of the indices it took, so they need no lock; the
  // joins below make them visible to this thread.
  const auto work = [&] {
    while (!stop.stop_requested() && clock.now() < deadline) {
      const std::size_t index = next.fetch_add(1);
      if (index >= addresses.size()) return;
      results[index] = field.probe(addresses[index]);
    }
  };

  const std::size_t wanted = std::min(addresses.size(), std::max<std::size_t>(limits.poolSize, 1));
  std::vector<std::jthread> pool;
  pool.reserve(wanted);
  for (std::size_t i = 0; i < wanted; ++i) {
    try {
      pool.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // the threads made so far share the work
    }
  }
  if (pool.empty() && !addresses.empty()) work();
  // Every thread has ended before the results are read.
  for (std::jthread& thread : pool) thread.join();
  return results;
}

}  // namespace netvell::commission
