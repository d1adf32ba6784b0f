#pragma once

#include <cstdint>
#include <string>

#include "assign/adapter_locks.h"

namespace netvell {

// The lock file's name for an adapter: the network namespace's inode tells apart adapters of
// the same name in different namespaces; characters that do not belong in a file name are
// written as %XX.
std::string adapterLockFileName(std::uint64_t namespaceInode, const std::string& adapterId);

// Adapter locks as flock(2) on a file per adapter, so the kernel releases a lock whose process
// died. The files live in /run/lock when it is writable (shared by all users), else in
// $XDG_RUNTIME_DIR, else in a folder of the user's own under /tmp. No privilege is needed.
// A busy lock names its holder as /proc/locks and /proc/PID show it; a file at the lock's path
// that cannot serve (another user's with mode 000, a folder) is named with its owner and mode.
// Holds no state: any thread may call it.
class LinuxAdapterLocks final : public AdapterLocks {
 public:
  LinuxAdapterLocks() = default;
  // Lock files in `folder` only (tests keep theirs apart from the machine's).
  explicit LinuxAdapterLocks(std::string folder) : folder_(std::move(folder)) {}
  AdapterLockResult tryLock(const std::string& adapterId) override;

 private:
  std::string folder_;
};

}  // namespace netvell
