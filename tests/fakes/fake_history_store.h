#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "commission/history_store.h"

namespace netvell::testing {

// A history held in memory: the lines appended, in order, and the calls that asked. Told to
// fail, it keeps nothing and answers with the failure's text, as a file that cannot be
// written would; told to hold reads, they wait. Any thread.
class FakeHistoryStore final : public commission::HistoryStore {
 public:
  const std::filesystem::path& place() const override { return place_; }

  std::optional<std::string> checkWritable() const override {
    std::lock_guard lock(mutex_);
    return failure_;
  }
  std::optional<std::string> appendLines(const std::vector<std::string>& lines) override {
    std::lock_guard lock(mutex_);
    ++appends_;
    if (failure_) return failure_;
    lines_.insert(lines_.end(), lines.begin(), lines.end());
    return std::nullopt;
  }
  // The lines as they are when the read begins, handed over once reads are no longer held.
  commission::HistoryFile read() const override {
    const std::string now = text();
    std::unique_lock lock(mutex_);
    released_.wait_for(lock, std::chrono::seconds(10), [this] { return !readsHeld_; });
    return commission::historyFromText(now);
  }
  // Held, a read waits (10 s at most) until they are let go, as a long history would.
  void holdReads(bool held) {
    {
      std::lock_guard lock(mutex_);
      readsHeld_ = held;
    }
    released_.notify_all();
  }

  // From now on every call fails with `why`; nullopt makes it work again.
  void failWith(std::optional<std::string> why) {
    std::lock_guard lock(mutex_);
    failure_ = std::move(why);
  }
  std::vector<std::string> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  // The lines as a file would hold them, each ended by a line feed.
  std::string text() const {
    std::lock_guard lock(mutex_);
    std::string all;
    for (const std::string& line : lines_) all += line + "\n";
    return all;
  }
  // How many appends were asked for, failed ones included.
  std::size_t appends() const {
    std::lock_guard lock(mutex_);
    return appends_;
  }

 private:
  const std::filesystem::path place_ = "history.jsonl";
  mutable std::mutex mutex_;
  mutable std::condition_variable released_;
  bool readsHeld_ = false;
  std::vector<std::string> lines_;
  std::optional<std::string> failure_;
  std::size_t appends_ = 0;
};

}  // namespace netvell::testing
