#pragma once

#include <functional>
#include <string>

namespace netvell {

// An advisory lock on one adapter, held from the discovery query to a run's last record so
// that a second program on the same adapter does not take the replies meant for this one.
// Move-only; released when it is destroyed or released, on whichever thread holds it then.
class AdapterLock {
 public:
  AdapterLock() = default;
  explicit AdapterLock(std::function<void()> release) : release_(std::move(release)) {}
  AdapterLock(AdapterLock&& other) noexcept : release_(std::move(other.release_)) {
    other.release_ = nullptr;
  }
  AdapterLock& operator=(AdapterLock&& other) noexcept {
    if (this != &other) {
      release();
      release_ = std::move(other.release_);
      other.release_ = nullptr;
    }
    return *this;
  }
  AdapterLock(const AdapterLock&) = delete;
  AdapterLock& operator=(const AdapterLock&) = delete;
  ~AdapterLock() { release(); }

  bool held() const { return static_cast<bool>(release_); }
  void release() {
    if (release_) {
      auto release = std::move(release_);
      release_ = nullptr;
      release();
    }
  }

 private:
  std::function<void()> release_;
};

enum class AdapterLockOutcome {
  Taken,   // `lock` holds the adapter
  Busy,    // another holder has it
  Failed,  // the lock could not be set up; `detail` says why
};

struct AdapterLockResult {
  AdapterLockOutcome outcome = AdapterLockOutcome::Failed;
  AdapterLock lock;
  std::string detail;
};

// The adapter locks of the machine. An adapter is named by its system name; the
// implementation adds what else tells adapters apart (the network namespace). Any thread.
class AdapterLocks {
 public:
  virtual ~AdapterLocks() = default;
  virtual AdapterLockResult tryLock(const std::string& adapterId) = 0;
};

// What the user is told when another program holds the adapter.
std::string AdapterBusyText(const std::string& friendlyName, const std::string& adapterId);
// What the user is told when the adapter cannot be locked at all.
std::string AdapterLockFailedText(const std::string& friendlyName, const std::string& adapterId,
                                  const std::string& detail);

}  // namespace netvell
