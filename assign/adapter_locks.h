#pragma once

#include <cstdint>
#include <functional>
#include <optional>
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

// A user of the machine: the uid, and the account's name where it has one.
struct Account {
  std::uint32_t uid = 0;
  std::string name;
  friend bool operator==(const Account&, const Account&) = default;
};

// The process that holds an adapter's lock, as far as the system lets this user see it.
struct LockHolder {
  int pid = 0;
  std::string command;          // its command name; empty when it could not be read
  std::optional<Account> user;  // its (real) user; none when it could not be read
  friend bool operator==(const LockHolder&, const LockHolder&) = default;
};

struct AdapterLockResult {
  AdapterLockOutcome outcome = AdapterLockOutcome::Failed;
  AdapterLock lock;
  std::string detail;               // Failed: why, in words for people
  std::optional<LockHolder> holder;  // Busy: who holds it, where the system shows it
};

// A file at the lock's path that cannot serve as the lock (planted, or left with mode 000).
struct LockFileFault {
  enum class Step {
    Open,   // it could not be opened
    Type,   // it is no regular file
    Lock,   // it could not be locked
  };
  Step step = Step::Open;
  std::string path;
  std::string reason;                // the system's text
  std::string type;                  // Type: what it is ("a folder", "a symbolic link")
  std::optional<Account> owner;       // the user it belongs to, where it could be looked at
  std::optional<std::uint32_t> mode;  // its permission bits, where it could be looked at
};

// The adapter locks of the machine. An adapter is named by its system name; the
// implementation adds what else tells adapters apart (the network namespace). Any thread.
class AdapterLocks {
 public:
  virtual ~AdapterLocks() = default;
  virtual AdapterLockResult tryLock(const std::string& adapterId) = 0;
};

// What the user is told when another program holds the adapter: who holds it and what to do,
// where the holder is known.
std::string AdapterBusyText(const std::string& friendlyName, const std::string& adapterId,
                            const std::optional<LockHolder>& holder);
// The holder in a few words: "netvell-cli, process 4242 of user alice".
std::string lockHolderText(const LockHolder& holder);
// A lock file that cannot serve, named as such with the system's reason and what to do: the
// detail of a Failed lock.
std::string lockFileFaultText(const LockFileFault& fault);
// What the user is told when the adapter cannot be locked at all.
std::string AdapterLockFailedText(const std::string& friendlyName, const std::string& adapterId,
                                  const std::string& detail);

}  // namespace netvell
