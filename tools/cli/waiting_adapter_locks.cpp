/*
 * Wraps another AdapterLocks. A Busy result is announced once on stderr, naming the holder when
 * one is known, then retried every kRetryEvery on the given clock until kPatience has passed. Any
 * other outcome returns at once.
 */
#include "tools/cli/waiting_adapter_locks.h"

#include "link/terminal_text.h"

namespace netvell::cli {

AdapterLockResult WaitingAdapterLocks::tryLock(const std::string& adapterId) {
  AdapterLockResult result = locks_.tryLock(adapterId);
  if (result.outcome != AdapterLockOutcome::Busy) return result;

  err_ << "netvell-cli: network adapter " << terminalText(adapterId) << " is in use by another program"
       << (result.holder ? " (" + terminalText(lockHolderText(*result.holder)) + ")" : "")
       << "; waiting up to " << kPatience.count() / 1000 << " s\n"
       << std::flush;
  const Clock::TimePoint deadline = clock_.now() + kPatience;
  // The deadline is checked before each sleep, so with 5000 and 100 ms there are about fifty more
  // tries; the last result, Busy or not, is returned.
  while (result.outcome == AdapterLockOutcome::Busy && clock_.now() < deadline) {
    clock_.sleepFor(kRetryEvery);
    result = locks_.tryLock(adapterId);
  }
  return result;
}

}  // namespace netvell::cli
