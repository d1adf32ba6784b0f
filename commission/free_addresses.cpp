/*
 * Finds free addresses by letting consecutiveAddresses walk first's subnet and asking an
 * AddressWalk whether each candidate is in use. The walk answers from a cache of probe results. On
 * a miss it probes, in parallel, a batch that starts at that address, sized to what is still
 * missing plus kBatchSpare, and caches every answer so later candidates need no probe. Anything
 * but a Silent outcome counts as in use. Failed probes are also reported in the result's unchecked
 * list.
 */
#include "commission/free_addresses.h"

#include <algorithm>
#include <map>

namespace netvell::commission {

namespace {

constexpr std::size_t kBatchSpare = 8;  // probed beyond what is missing, for the ones in use

class AddressWalk {
 public:
  AddressWalk(DeviceField& field, Clock& clock, std::uint32_t mask, std::size_t wanted,
              const std::set<std::uint32_t>& taken, ProbeLimits limits, std::stop_token stop,
              std::vector<UncheckedAddress>& unchecked)
      : field_(field), clock_(clock), mask_(mask), wanted_(wanted), taken_(taken), limits_(limits),
        stop_(std::move(stop)), unchecked_(unchecked) {}

  bool inUse(std::uint32_t address) {
    if (taken_.count(address) != 0) return true;
    // Once a stop is asked for, every remaining address reads as in use without a probe, so the
    // walk winds down quickly; freeAddresses then sets stopped.
    if (stop_.stop_requested()) return true;
    if (known_.count(address) == 0) probeFrom(address);
    const bool used = known_.at(address);
    // free_ counts the free answers given so far, which shrinks the next batch.
    if (!used) ++free_;
    return used;
  }

 private:
  void probeFrom(std::uint32_t first) {
    // Candidates end before the subnet's broadcast address.
    const std::uint32_t last = broadcastAddress(first, mask_);
    // min keeps the subtraction from wrapping once free_ passes wanted_. For example, with wanted
    // 5 and free 2 the batch is 5 - 2 + 8 = 11.
    const std::size_t batch = wanted_ - std::min(free_, wanted_) + kBatchSpare;
    std::vector<std::uint32_t> addresses;
    for (std::uint32_t address = first; addresses.size() < batch && address < last; ++address) {
      // Never a probe at an address no device can have (a multicast one, say).
      if (taken_.count(address) == 0 && !unicastRule(address)) addresses.push_back(address);
    }
    // When no address qualifies, first is probed alone so that it still gets a cached answer.
    if (addresses.empty()) addresses.push_back(first);
    const auto checks = probeInParallel(field_, addresses, clock_, limits_, stop_);
    for (std::size_t i = 0; i < addresses.size(); ++i) {
      // A missing check (the probe never started) is not Silent, so it counts as in use; only
      // Failed outcomes are listed with their detail.
      const bool silent = checks[i] && checks[i]->outcome == ProbeOutcome::Silent;
      if (checks[i] && checks[i]->outcome == ProbeOutcome::Failed) {
        unchecked_.push_back({addresses[i], checks[i]->detail});
      }
      known_[addresses[i]] = !silent;
    }
  }

  DeviceField& field_;
  Clock& clock_;
  std::uint32_t mask_;
  std::size_t wanted_;
  const std::set<std::uint32_t>& taken_;
  ProbeLimits limits_;
  std::stop_token stop_;
  std::vector<UncheckedAddress>& unchecked_;
  std::map<std::uint32_t, bool> known_;
  std::size_t free_ = 0;
};

}  // namespace

FreeAddresses freeAddresses(DeviceField& field, Clock& clock, std::uint32_t first, std::uint32_t mask,
                            std::size_t count, const std::set<std::uint32_t>& taken, ProbeLimits limits,
                            std::stop_token stop) {
  FreeAddresses result;
  // The walk holds references to taken and result.unchecked, and both outlive it.
  AddressWalk walk(field, clock, mask, count, taken, limits, stop, result.unchecked);
  result.range = consecutiveAddresses(first, mask, count,
                                      [&](std::uint32_t address) { return walk.inUse(address); });
  result.stopped = stop.stop_requested();
  return result;
}

}  // namespace netvell::commission
