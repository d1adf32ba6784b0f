#pragma once

#include <atomic>

namespace netvell {

// Keeps Assign runs of one process apart: the manager has one adapter, one pair of sockets,
// one device table and one error log, so a second run may begin only once the first has sent
// its last record (or failed). The dialog thread begins runs; a Hold is released on whichever
// thread ends the run (the dialog thread, or the setup worker that took the Hold over).
class RunGuard {
 public:
  class Hold {
   public:
    Hold() = default;
    Hold(Hold&& other) noexcept : guard_(other.guard_) { other.guard_ = nullptr; }
    Hold& operator=(Hold&& other) noexcept {
      if (this != &other) {
        release();
        guard_ = other.guard_;
        other.guard_ = nullptr;
      }
      return *this;
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    ~Hold() { release(); }

    bool held() const { return guard_ != nullptr; }
    void release() {
      if (guard_ != nullptr) guard_->running_.store(false);
      guard_ = nullptr;
    }

   private:
    friend class RunGuard;
    explicit Hold(RunGuard* guard) : guard_(guard) {}
    RunGuard* guard_ = nullptr;
  };

  // A held Hold when no run is under way; an empty one (held() false) otherwise.
  Hold tryBegin() {
    bool expected = false;
    return running_.compare_exchange_strong(expected, true) ? Hold(this) : Hold();
  }
  bool running() const { return running_.load(); }

 private:
  std::atomic<bool> running_{false};
};

}  // namespace netvell
