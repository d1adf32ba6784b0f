#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include "commission/address_range.h"
#include "commission/device_field.h"
#include "commission/parallel_probe.h"
#include "link/net/clock.h"

namespace netvell::commission {

// An address that could not be probed, and why; it counts as in use.
struct UncheckedAddress {
  std::uint32_t address = 0;
  std::string detail;
};

struct FreeAddresses {
  AddressRange range;
  std::vector<UncheckedAddress> unchecked;
  bool stopped = false;  // a stop was asked for: `range` is incomplete
};

// Up to `count` addresses counting up from `first` within first's subnet (consecutiveAddresses)
// that are not in `taken` and at which no host answers. The candidates are probed in parallel
// batches as the walk reaches them, a batch a little larger than what is still missing. An
// address whose probe failed or never started counts as in use: not knowing is never free.
// Threads: the calling thread, which the probes' pool joins; the field must allow probes
// from many threads.
FreeAddresses freeAddresses(DeviceField& field, Clock& clock, std::uint32_t first, std::uint32_t mask,
                            std::size_t count, const std::set<std::uint32_t>& taken, ProbeLimits limits,
                            std::stop_token stop);

}  // namespace netvell::commission
