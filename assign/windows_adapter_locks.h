#pragma once

#include <string>

#include "assign/adapter_locks.h"

namespace netvell {

// The lock file's name for an adapter: its system name with characters that do not belong in
// a file name written as %XX, and ".lock".
std::string windowsAdapterLockFileName(const std::string& adapterId);

// Adapter locks as LockFileEx on a file per adapter, which the system releases when the process
// ends, however it ends. The files live in %LOCALAPPDATA%\Netvell\locks: adapters are the
// machine's, but a program of another user cannot take this user's replies anyway (its wine or
// Windows session has sockets of its own). Windows does not say who holds a lock, so a busy
// lock names no holder. Holds no state: any thread may call it.
class WindowsAdapterLocks final : public AdapterLocks {
 public:
  WindowsAdapterLocks() = default;
  // Lock files in `folder` (UTF-8) only: tests keep theirs apart.
  explicit WindowsAdapterLocks(std::string folder) : folder_(std::move(folder)) {}
  AdapterLockResult tryLock(const std::string& adapterId) override;

 private:
  std::string folder_;
};

}  // namespace netvell
