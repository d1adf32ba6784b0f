#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>

#include "tools/devsim/devsim_records.h"

namespace netvell::devsim {

using TimePoint = std::chrono::steady_clock::time_point;

// How long a Setup-Record0 waits for its Setup-Record7. The program sends the second half a
// second after the first; anything much later is not the same setting.
inline constexpr std::chrono::milliseconds kRecordPairWindow{10000};

// The settings to come up with, and the interface the records came in on.
struct Restart {
  NewSettings settings;
  int interfaceIndex = 0;
};

// One device's handling of the setup records: a Setup-Record0 followed within the pair window
// by a Setup-Record7 starts a restart, which ends `delay` later. While restarting the device
// takes no records and answers nothing. No I/O here: the caller passes the time.
class DeviceRestart {
 public:
  DeviceRestart(std::chrono::milliseconds delay, bool applyRecords) : delay_(delay), apply_(applyRecords) {}

  // A datagram sent to this device, arrived on `interfaceIndex` at `now`; true when it
  // completes a pair and the restart begins.
  bool take(std::span<const std::uint8_t> datagram, int interfaceIndex, TimePoint now);

  bool restarting() const { return due_.has_value(); }
  // When the restart ends; only while restarting.
  TimePoint due() const { return *due_; }
  // Ends the restart (call at or after due()): what the device comes up with.
  Restart finish();

 private:
  struct Pending {
    Restart restart;
    TimePoint received;
  };

  std::chrono::milliseconds delay_;
  bool apply_;
  std::optional<Pending> record0_;
  std::optional<TimePoint> due_;
  Restart next_;
};

}  // namespace netvell::devsim
