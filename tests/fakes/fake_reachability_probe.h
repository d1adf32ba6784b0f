#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "link/net/reachability_probe.h"

namespace netvell::testing {

// Answers every address probe alike (nobody there, unless a test says otherwise) and records
// each call. Probes of many addresses run in parallel, so it may be called from any thread.
class FakeReachabilityProbe final : public ReachabilityProbe {
 public:
  struct Call {
    NetAddress destination = 0;
    int maxHops = 0;
    std::optional<ProbeAdapter> adapter;
  };

  ProbeResult probe(NetAddress destination, int maxHops, std::optional<ProbeAdapter> adapter) override {
    std::lock_guard lock(mutex_);
    calls_.push_back({destination, maxHops, adapter});
    return result_;
  }

  void answer(ProbeOutcome outcome, std::uint32_t errorCode = 0) {
    std::lock_guard lock(mutex_);
    result_ = {outcome, errorCode};
  }
  std::vector<Call> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  // The probed addresses, in the order of the calls.
  std::vector<NetAddress> probed() const {
    std::lock_guard lock(mutex_);
    std::vector<NetAddress> addresses;
    for (const Call& call : calls_) addresses.push_back(call.destination);
    return addresses;
  }
  void forgetCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
  }

 private:
  mutable std::mutex mutex_;
  ProbeResult result_{ProbeOutcome::Silent, 0};
  std::vector<Call> calls_;
};

}  // namespace netvell::testing
