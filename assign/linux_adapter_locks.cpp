#include "assign/linux_adapter_locks.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "assign/proc_locks.h"

namespace netvell {

namespace {

constexpr mode_t kLockFileMode = 0644;  // others may open it read-only to take the lock too

std::string failure(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

bool writableFolder(const std::string& path) {
  return !path.empty() && path.front() == '/' && ::access(path.c_str(), W_OK | X_OK) == 0;
}

// The user's own folder under /tmp: made 0700 when missing, refused when it is anything
// but a real folder of this user that nobody else may write.
std::optional<std::string> ownFolder(std::string& problem) {
  const std::string path = "/tmp/netvell-" + std::to_string(::getuid());
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    problem = failure(path, errno);
    return std::nullopt;
  }
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) {
    problem = failure(path, errno);
    return std::nullopt;
  }
  if (!S_ISDIR(status.st_mode) || status.st_uid != ::getuid() ||
      (status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    problem = path + " is not a private folder of this user";
    return std::nullopt;
  }
  return path;
}

std::optional<std::string> lockFolder(std::string& problem) {
  if (writableFolder("/run/lock")) return std::string("/run/lock");
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && writableFolder(runtime)) {
    return std::string(runtime);
  }
  return ownFolder(problem);
}

Account accountOf(uid_t uid) {
  Account account{static_cast<std::uint32_t>(uid), {}};
  struct passwd entry {};
  struct passwd* found = nullptr;
  std::vector<char> buffer(16384);
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
    account.name = found->pw_name;
  }
  return account;
}

std::optional<std::string> readSmallFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// What lies at `path`, in words: "a folder", "a symbolic link".
std::string typeOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "an unknown kind of file";
}

// The lock file at `path` is there but cannot serve: says so with what it is and whose.
std::string faultOf(LockFileFault::Step step, const std::string& path, int error) {
  LockFileFault fault{step, path, error == 0 ? "" : std::strerror(error), {}, {}, {}};
  struct stat status {};
  if (::lstat(path.c_str(), &status) == 0) {
    fault.owner = accountOf(status.st_uid);
    fault.mode = static_cast<std::uint32_t>(status.st_mode & 07777);
    if (!S_ISREG(status.st_mode)) {
      fault.step = LockFileFault::Step::Type;
      fault.type = typeOf(status.st_mode);
    }
  }
  return lockFileFaultText(fault);
}

// The process holding the flock on `fd`'s file, from /proc/locks, with its command and user
// where /proc shows them (hidepid may hide other users' processes). Line by line: the table
// lists every lock of the machine.
std::optional<LockHolder> holderOf(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return std::nullopt;
  const LockedFile file{::major(status.st_dev), ::minor(status.st_dev), status.st_ino};
  std::ifstream locks("/proc/locks");
  std::optional<int> pid;
  for (std::string line; !pid && std::getline(locks, line);) pid = flockHolderOf(line, file);
  if (!pid) return std::nullopt;
  LockHolder holder{*pid, {}, {}};
  const std::string process = "/proc/" + std::to_string(*pid);
  if (const std::optional<std::string> command = readSmallFile(process + "/comm")) {
    holder.command = command->substr(0, command->find('\n'));
  }
  if (const std::optional<std::string> statusText = readSmallFile(process + "/status")) {
    if (const std::optional<std::uint32_t> uid = realUidOf(*statusText)) holder.user = accountOf(*uid);
  }
  return holder;
}

// Opens the lock file read-only, making it when missing. In a shared sticky folder the file
// may belong to another user, and the kernel refuses O_CREAT on such files (protected_regular),
// so an existing file is opened without it. O_NOFOLLOW and O_NONBLOCK keep a planted link or
// FIFO from redirecting or blocking us; only a regular file is accepted.
int openLockFile(const std::string& path, std::string& problem) {
  constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int fd = -1;
  for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
    fd = ::open(path.c_str(), kFlags);
    if (fd >= 0 || errno != ENOENT) break;
    fd = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, kLockFileMode);
    if (fd >= 0) {
      ::fchmod(fd, kLockFileMode);  // whatever the umask took away
    } else if (errno != EEXIST) {
      break;
    }
  }
  if (fd < 0) {
    const int error = errno;
    // The file's fault when it is no regular file or its mode keeps us out; a missing folder or
    // a lack of descriptors is none.
    struct stat status {};
    const bool there = ::lstat(path.c_str(), &status) == 0;
    const bool fileAtFault = there && (!S_ISREG(status.st_mode) || error == EACCES || error == EPERM);
    problem = fileAtFault ? faultOf(LockFileFault::Step::Open, path, error) : failure(path, error);
    return -1;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    problem = faultOf(LockFileFault::Step::Type, path, 0);
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::string adapterLockFileName(std::uint64_t namespaceInode, const std::string& adapterId) {
  std::string name = "netvell-net" + std::to_string(namespaceInode) + "-";
  for (const char c : adapterId) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                       (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
    if (plain) {
      name += c;
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
      name += escaped;
    }
  }
  return name + ".lock";
}

AdapterLockResult LinuxAdapterLocks::tryLock(const std::string& adapterId) {
  AdapterLockResult result;
  // The calling thread's namespace: the one its sockets are made in.
  struct stat space {};
  if (::stat("/proc/thread-self/ns/net", &space) != 0) {
    result.detail = failure("/proc/thread-self/ns/net", errno);
    return result;
  }
  const std::optional<std::string> folder =
      folder_.empty() ? lockFolder(result.detail) : std::optional(folder_);
  if (!folder) return result;
  const std::string path = *folder + "/" + adapterLockFileName(space.st_ino, adapterId);
  const int fd = openLockFile(path, result.detail);
  if (fd < 0) return result;

  int locked = -1;
  do {
    locked = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    const int error = errno;
    if (error == EWOULDBLOCK) {
      result.outcome = AdapterLockOutcome::Busy;
      result.holder = holderOf(fd);
    } else {
      result.detail = faultOf(LockFileFault::Step::Lock, path, error);
    }
    ::close(fd);
    return result;
  }
  result.outcome = AdapterLockOutcome::Taken;
  // Closing the last descriptor of the open file releases the lock.
  result.lock = AdapterLock([fd] { ::close(fd); });
  return result;
}

}  // namespace netvell
