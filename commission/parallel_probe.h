#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <vector>

#include "commission/device_field.h"
#include "link/net/clock.h"

namespace netvell::commission {

struct ProbeLimits {
  std::size_t poolSize = 512;                 // probes running at once, at most (a socket each)
  std::chrono::milliseconds bound{10000};     // no probe starts once this has passed
};

// Probes every address with up to `limits.poolSize` threads, which the call joins before it
// returns. A probe does not start once `limits.bound` has passed on `clock` or `stop` has
// been asked for; probes under way are bounded by the field. results[i] belongs to
// addresses[i]: nothing for an address whose probe never started.
std::vector<std::optional<AddressCheck>> probeInParallel(DeviceField& field,
                                                         const std::vector<std::uint32_t>& addresses,
                                                         Clock& clock, ProbeLimits limits,
                                                         std::stop_token stop);

}  // namespace netvell::commission
