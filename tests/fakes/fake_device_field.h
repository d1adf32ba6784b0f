#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "commission/device_field.h"
#include "link/datagrams.h"
#include "link/net/clock.h"

namespace netvell::testing {

// A segment held in memory: scripted devices by MAC-ID, hosts that hold addresses, and every
// datagram the engine sent, with the time it went out. Time is the clock's: a query takes
// its whole wait (the clock is slept), so a fake clock moves with the queries.
//
// Any thread may call any operation (probes come from a pool).
class FakeDeviceField final : public commission::DeviceField {
 public:
  struct Device {
    std::uint32_t address = 0;
    bool silent = false;  // never answers
    std::chrono::milliseconds answerAfter{0};  // later than a query's wait: not heard
    bool answersTwice = false;
    std::optional<std::uint32_t> twinAt;  // another device with the same MAC-ID answers there
    bool appliesRecords = true;  // false: keeps its address whatever it is sent
    // Where it answers after a restart (both records received), and how long it is silent
    // meanwhile; without it, a device that applies records restarts at its old address.
    std::optional<std::uint32_t> restartsAt;
    std::chrono::milliseconds restartTakes{1500};
  };
  struct Datagram {
    enum class Kind { Query, Record };
    Kind kind = Kind::Query;
    std::uint32_t destination = 0;  // for a record
    std::vector<std::uint8_t> bytes;
    Clock::TimePoint at;
  };

  explicit FakeDeviceField(Clock& clock) : clock_(clock) {}

  void addDevice(const MacId& mac, Device device) {
    std::lock_guard lock(mutex_);
    devices_[mac] = State{device, {}, {}};
  }
  // A host (not a device) that answers probes at `address`; the neighbour table knows its
  // MAC address when `holder` is given.
  void addHost(std::uint32_t address, std::optional<MacId> holder) {
    std::lock_guard lock(mutex_);
    hosts_[address] = holder;
  }
  // An address of this computer: its probe says so.
  void addOwnAddress(std::uint32_t address) {
    std::lock_guard lock(mutex_);
    ownAddresses_.insert(address);
  }
  // Probes of this address fail, as when no probe socket can be had.
  void failProbeOf(std::uint32_t address) {
    std::lock_guard lock(mutex_);
    failingProbes_.insert(address);
  }
  // Records to this address are refused.
  void failSendTo(std::uint32_t address) {
    std::lock_guard lock(mutex_);
    failingSends_.insert(address);
  }
  // How long each probe takes on the clock.
  void probesTake(std::chrono::milliseconds duration) {
    std::lock_guard lock(mutex_);
    probeTakes_ = duration;
  }
  // Each query's answers are followed by this many that the device table has no room for.
  void overflowEachQuery(std::size_t answers) {
    std::lock_guard lock(mutex_);
    answersNotKept_ = answers;
  }
  void failQueries(bool fail) {
    std::lock_guard lock(mutex_);
    failQueries_ = fail;
  }
  // A neighbour table of this many entries, as the kernel keeps one: each address sent to
  // (record or probe) takes an entry, which can be given to another address once unchanged
  // for five seconds; a send that finds no entry and no room is dropped without a word.
  void limitNeighbours(std::size_t entries) {
    std::lock_guard lock(mutex_);
    neighbourLimit_ = entries;
  }
  std::size_t dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
  }

  commission::Discovery discover(std::chrono::milliseconds wait) override {
    commission::Discovery discovery{commission::FieldResult::Done, {}, {}, 0};
    {
      std::lock_guard lock(mutex_);
      if (failQueries_) return {commission::FieldResult::Failed, "network is down", {}, 0};
      discovery.answersNotKept = answersNotKept_;
      const Clock::TimePoint now = clock_.now();
      sent_.push_back({Datagram::Kind::Query, 0, {}, now});
      for (auto& [mac, state] : devices_) {
        const std::optional<std::uint32_t> at = answeringAddress(state, now);
        if (!at || state.device.answerAfter >= wait) continue;
        for (int i = 0; i < (state.device.answersTwice ? 2 : 1); ++i) {
          discovery.answers.push_back({mac, *at});
        }
        if (state.device.twinAt) discovery.answers.push_back({mac, *state.device.twinAt});
      }
    }
    clock_.sleepFor(wait);
    return discovery;
  }

  commission::RecordSend sendRecord(std::uint32_t destination,
                                    std::span<const std::uint8_t> record) override {
    std::lock_guard lock(mutex_);
    const Clock::TimePoint now = clock_.now();
    if (failingSends_.count(destination) != 0) {
      return {commission::FieldResult::Failed, "refused"};
    }
    sent_.push_back({Datagram::Kind::Record, destination, {record.begin(), record.end()}, now});
    if (!resolves(destination, now)) {
      ++dropped_;
      return {commission::FieldResult::Done, {}};  // gone, and nobody is told
    }
    for (auto& [mac, state] : devices_) {
      if (answeringAddress(state, now) != destination) continue;
      if (record.size() == kSetupRecord0Length) state.record0At = now;
      if (record.size() == kSetupRecord7Length && state.record0At && state.device.appliesRecords) {
        state.restartEnds = now + state.device.restartTakes;
      }
    }
    return {commission::FieldResult::Done, {}};
  }

  std::size_t sendRoom() override {
    std::lock_guard lock(mutex_);
    if (!neighbourLimit_) return 1u << 20;
    const Clock::TimePoint now = clock_.now();
    const auto held = static_cast<std::size_t>(std::count_if(
        neighbours_.begin(), neighbours_.end(), [&](const auto& entry) { return now - entry.second < kReclaimable; }));
    return held >= *neighbourLimit_ ? 0 : *neighbourLimit_ - held;
  }

  commission::AddressCheck probe(std::uint32_t address) override {
    const commission::AddressCheck check = probeAt(address);
    std::chrono::milliseconds takes{0};
    {
      std::lock_guard lock(mutex_);
      takes = probeTakes_;
    }
    if (takes.count() > 0) clock_.sleepFor(takes);
    return check;
  }

  std::vector<Datagram> sent() const {
    std::lock_guard lock(mutex_);
    return sent_;
  }
  std::vector<Datagram> records() const {
    std::vector<Datagram> result = sent();
    std::erase_if(result, [](const Datagram& d) { return d.kind != Datagram::Kind::Record; });
    return result;
  }
  std::size_t queries() const { return sent().size() - records().size(); }
  std::vector<std::uint32_t> probed() const {
    std::lock_guard lock(mutex_);
    std::vector<std::uint32_t> sorted = probed_;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
  }

 private:
  struct State {
    Device device;
    std::optional<Clock::TimePoint> record0At;
    std::optional<Clock::TimePoint> restartEnds;
  };

  commission::AddressCheck probeAt(std::uint32_t address) {
    std::lock_guard lock(mutex_);
    probed_.push_back(address);
    if (!resolves(address, clock_.now())) {
      ++dropped_;
      return {ProbeOutcome::Silent, std::nullopt, {}};  // the request never left: nobody answered
    }
    if (failingProbes_.count(address) != 0) {
      return {ProbeOutcome::Failed, std::nullopt, "Operation not permitted"};
    }
    if (ownAddresses_.count(address) != 0) {
      return {ProbeOutcome::Answered, std::nullopt, {}, true};
    }
    if (const auto host = hosts_.find(address); host != hosts_.end()) {
      return {ProbeOutcome::Answered, host->second, {}};
    }
    const Clock::TimePoint now = clock_.now();
    for (auto& [mac, state] : devices_) {
      if (answeringAddress(state, now) == address) return {ProbeOutcome::Answered, mac, {}};
    }
    return {ProbeOutcome::Silent, std::nullopt, {}};
  }

  static constexpr std::chrono::seconds kReclaimable{5};

  // Whether a datagram to `address` finds its neighbour entry, made or renewed at `now`.
  // Called with the mutex held.
  bool resolves(std::uint32_t address, Clock::TimePoint now) {
    if (!neighbourLimit_) return true;
    if (const auto entry = neighbours_.find(address); entry != neighbours_.end()) {
      entry->second = now;
      return true;
    }
    if (neighbours_.size() >= *neighbourLimit_) {
      const auto old = std::find_if(neighbours_.begin(), neighbours_.end(),
                                    [&](const auto& entry) { return now - entry.second >= kReclaimable; });
      if (old == neighbours_.end()) return false;
      neighbours_.erase(old);
    }
    neighbours_[address] = now;
    return true;
  }

  // Where the device answers at `now`; nothing while silent or restarting.
  static std::optional<std::uint32_t> answeringAddress(const State& state, Clock::TimePoint now) {
    if (state.device.silent) return std::nullopt;
    if (!state.restartEnds) return state.device.address;
    if (now < *state.restartEnds) return std::nullopt;
    return state.device.restartsAt.value_or(state.device.address);
  }

  Clock& clock_;
  mutable std::mutex mutex_;
  std::map<MacId, State> devices_;
  std::map<std::uint32_t, std::optional<MacId>> hosts_;
  std::set<std::uint32_t> ownAddresses_;
  std::set<std::uint32_t> failingProbes_;
  std::set<std::uint32_t> failingSends_;
  bool failQueries_ = false;
  std::size_t answersNotKept_ = 0;
  std::chrono::milliseconds probeTakes_{0};
  std::vector<Datagram> sent_;
  std::vector<std::uint32_t> probed_;
  std::optional<std::size_t> neighbourLimit_;
  std::map<std::uint32_t, Clock::TimePoint> neighbours_;
  std::size_t dropped_ = 0;
};

}  // namespace netvell::testing
