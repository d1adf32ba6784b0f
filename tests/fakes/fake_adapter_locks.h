#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "assign/adapter_locks.h"

namespace netvell::testing {

// Adapter locks held in memory: an adapter is taken until its lock is released. A test may
// mark an adapter as held by another program, or make every attempt fail. Locks it hands out
// may outlive the fake (a worker's do): the state they release into is shared with them.
class FakeAdapterLocks final : public AdapterLocks {
 public:
  AdapterLockResult tryLock(const std::string& adapterId) override {
    std::lock_guard lock(state_->mutex);
    state_->attempts.push_back(adapterId);
    AdapterLockResult result;
    if (failure) {
      result.detail = *failure;
    } else if (state_->held.count(adapterId) != 0) {
      result.outcome = AdapterLockOutcome::Busy;
      if (const auto other = state_->holders.find(adapterId); other != state_->holders.end()) {
        result.holder = other->second;
      }
    } else {
      state_->held.insert(adapterId);
      result.outcome = AdapterLockOutcome::Taken;
      result.lock = AdapterLock([state = state_, adapterId] {
        std::lock_guard released(state->mutex);
        state->held.erase(adapterId);
      });
    }
    return result;
  }

  // Another program holds `adapterId` until releaseOther; `holder` is what the system shows of it.
  void holdElsewhere(const std::string& adapterId, std::optional<LockHolder> holder = std::nullopt) {
    std::lock_guard lock(state_->mutex);
    state_->held.insert(adapterId);
    if (holder) state_->holders[adapterId] = *holder;
  }
  void releaseOther(const std::string& adapterId) {
    std::lock_guard lock(state_->mutex);
    state_->held.erase(adapterId);
    state_->holders.erase(adapterId);
  }
  bool held(const std::string& adapterId) const {
    std::lock_guard lock(state_->mutex);
    return state_->held.count(adapterId) != 0;
  }
  std::vector<std::string> attempts() const {
    std::lock_guard lock(state_->mutex);
    return state_->attempts;
  }

  std::optional<std::string> failure;  // set: every attempt fails with this detail

 private:
  struct State {
    mutable std::mutex mutex;
    std::set<std::string> held;
    std::map<std::string, LockHolder> holders;  // of the adapters held elsewhere, where shown
    std::vector<std::string> attempts;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace netvell::testing
