#pragma once

#include <chrono>
#include <ostream>
#include <string>

#include "assign/adapter_locks.h"
#include "link/net/clock.h"

namespace netvell::cli {

// The command line's adapter locks: a script that starts a second run on a busy adapter
// should not fail at once, so a held lock is tried again for a bounded time, after saying on
// stderr what it waits for. What is still busy then is given up on (Busy), as the program does
// at once. Called on the main thread.
class WaitingAdapterLocks final : public AdapterLocks {
 public:
  static constexpr std::chrono::milliseconds kPatience{5000};
  static constexpr std::chrono::milliseconds kRetryEvery{100};

  WaitingAdapterLocks(AdapterLocks& locks, Clock& clock, std::ostream& err)
      : locks_(locks), clock_(clock), err_(err) {}
  AdapterLockResult tryLock(const std::string& adapterId) override;

 private:
  AdapterLocks& locks_;
  Clock& clock_;
  std::ostream& err_;
};

}  // namespace netvell::cli
