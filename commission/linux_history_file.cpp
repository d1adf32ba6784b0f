// The history file on disk: where it lives, appending to it, reading it back.
#include "commission/linux_history_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "commission/linux_user_account.h"
#include "commission/path_owner.h"
#include "link/net/errno_text.h"

namespace netvell::commission {

namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;
constexpr const char* kSymbolicLink = "is a symbolic link, which the history does not follow";

std::string systemText(int error) {
  return ErrnoText().describe(static_cast<std::uint32_t>(error)).value_or("error " + std::to_string(error));
}

std::string failure(const std::string& what, const std::filesystem::path& path, int error) {
  return what + " " + path.string() + ": " + systemText(error);
}

Caller thisCaller() { return {::geteuid(), ::getegid()}; }

PathStatus statusOf(const struct stat& status) { return {status.st_mode, status.st_uid, status.st_gid}; }

std::string refusal(const std::filesystem::path& path, const std::string& why) {
  return path.string() + " " + why;
}

// The folder at `path` as a folder on the way to the history's own (a link is followed: the
// folder it leads to holds what comes next).
std::optional<std::string> checkWayFolder(const std::filesystem::path& path, const Caller& caller) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return failure("cannot look at the folder", path, errno);
  if (!S_ISDIR(status.st_mode)) return failure("cannot use the folder", path, ENOTDIR);
  if (auto problem = wayFolderProblem(statusOf(status), caller)) return refusal(path, *problem);
  return std::nullopt;
}

// Makes the folder where nothing stands at `path`; what stands there is checked after.
std::optional<std::string> makeFolder(const std::filesystem::path& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) == 0 || errno != ENOENT) return std::nullopt;
  if (::mkdir(path.c_str(), kFolderMode) != 0 && errno != EEXIST) {
    return failure("cannot create the folder", path, errno);
  }
  return std::nullopt;
}

// Opens the folder that holds `file`, the history's own, making it and the folders on the way
// where missing (0700), after checking each of them and each folder that a link on the way
// leads through. The descriptor, or what went wrong.
std::variant<int, std::string> openHistoryFolder(const std::filesystem::path& file) {
  std::error_code error;
  const std::filesystem::path named = std::filesystem::absolute(file.parent_path(), error);
  if (error || !named.has_relative_path()) return "the history cannot be kept at " + file.string();
  const Caller caller = thisCaller();
  std::filesystem::path way = named.root_path();
  if (auto problem = checkWayFolder(way, caller)) return *problem;
  const std::filesystem::path ways = named.relative_path().parent_path();
  for (const std::filesystem::path& name : ways) {
    way /= name;
    if (auto problem = makeFolder(way)) return *problem;
    if (auto problem = checkWayFolder(way, caller)) return *problem;
  }
  // Where links on the way lead: the folders above their targets count as well.
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(way.c_str(), nullptr), &std::free);
  if (!real) return failure("cannot look at the folder", way, errno);
  std::filesystem::path target;
  for (const std::filesystem::path& name : std::filesystem::path(real.get())) {
    target /= name;
    if (auto problem = checkWayFolder(target, caller)) return *problem;
  }

  if (auto problem = makeFolder(named)) return *problem;
  const int descriptor = ::open(named.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) {
    const int openError = errno;
    // A link there fails as "not a directory" when O_DIRECTORY is asked for with O_NOFOLLOW.
    struct stat link {};
    if (::lstat(named.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) return refusal(named, kSymbolicLink);
    return failure("cannot open", file, openError);
  }
  struct stat status {};
  std::optional<std::string> problem;
  if (::fstat(descriptor, &status) != 0) {
    problem = failure("cannot look at the folder", named, errno);
  } else if (auto unfit = historyFolderProblem(statusOf(status), caller)) {
    problem = refusal(named, *unfit);
  }
  if (problem) {
    ::close(descriptor);
    return *problem;
  }
  return descriptor;
}

// Whether the open history `descriptor` is a regular file of the caller's.
std::optional<std::string> checkHistoryFile(int descriptor, const std::filesystem::path& file) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) return failure("cannot look at", file, errno);
  if (!S_ISREG(status.st_mode)) return refusal(file, "is not a regular file");
  if (auto problem = historyFileProblem(statusOf(status), thisCaller())) return refusal(file, *problem);
  return std::nullopt;
}

// Writes all of `text` in one write (again only after an interruption that wrote nothing).
std::optional<std::string> writeLine(int descriptor, const std::string& text, const std::filesystem::path& file) {
  ssize_t written = 0;
  do {
    written = ::write(descriptor, text.data(), text.size());
  } while (written < 0 && errno == EINTR);
  if (written < 0) return failure("cannot write to", file, errno);
  if (static_cast<std::size_t>(written) != text.size()) {
    return "cannot write to " + file.string() + ": only " + std::to_string(written) + " of " +
           std::to_string(text.size()) + " bytes of an entry went out";
  }
  return std::nullopt;
}

// Opens the history for appending, after making its missing folders; the descriptor, or what
// went wrong. Read access too: appending looks at the last byte. Non-blocking and no link
// followed: whatever stands at the path must be the caller's own regular file.
std::variant<int, std::string> openForAppending(const std::filesystem::path& file) {
  if (file.empty()) return std::string("the history has no place: neither XDG_STATE_HOME nor a home folder is known");
  auto folder = openHistoryFolder(file);
  if (auto* problem = std::get_if<std::string>(&folder)) return *problem;
  const int folderDescriptor = std::get<int>(folder);
  const int descriptor = ::openat(folderDescriptor, file.filename().c_str(),
                                  O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                                  kFileMode);
  const int error = errno;
  ::close(folderDescriptor);
  if (descriptor < 0 && error == ELOOP) return refusal(file, kSymbolicLink);
  if (descriptor < 0) return failure("cannot open", file, error);
  if (auto problem = checkHistoryFile(descriptor, file)) {
    ::close(descriptor);
    return *problem;
  }
  return descriptor;
}

// Whether the file holds a last line without its line feed: a write cut short.
std::variant<bool, std::string> endsInFragment(int descriptor, const std::filesystem::path& file) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) return failure("cannot look at", file, errno);
  if (status.st_size == 0) return false;
  char last = '\n';
  ssize_t got = 0;
  do {
    got = ::pread(descriptor, &last, 1, status.st_size - 1);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return failure("cannot read", file, errno);
  return got == 1 && last != '\n';
}

std::optional<std::string> appendToFile(const std::filesystem::path& file, const std::vector<std::string>& lines) {
  auto opened = openForAppending(file);
  if (auto* problem = std::get_if<std::string>(&opened)) return *problem;
  const int descriptor = std::get<int>(opened);
  // Appenders take turns, so that two of them never both end the same fragment. Where the file
  // system has no such locks, the lines still go out whole.
  while (::flock(descriptor, LOCK_EX) != 0 && errno == EINTR) {
  }
  std::optional<std::string> problem;
  const auto fragment = endsInFragment(descriptor, file);
  if (const auto* failed = std::get_if<std::string>(&fragment)) problem = *failed;
  bool freshLine = !problem && std::get<bool>(fragment);
  for (std::size_t i = 0; !problem && i < lines.size(); ++i) {
    problem = writeLine(descriptor, (freshLine ? "\n" : "") + lines[i] + "\n", file);
    freshLine = false;
  }
  if (!problem && ::fdatasync(descriptor) != 0) problem = failure("cannot write to", file, errno);
  if (::close(descriptor) != 0 && !problem) problem = failure("cannot write to", file, errno);
  return problem;
}

}  // namespace

std::filesystem::path historyPathFrom(const char* xdgStateHome, const char* home) {
  const std::filesystem::path tail = std::filesystem::path("netvell") / "history.jsonl";
  if (xdgStateHome != nullptr && xdgStateHome[0] == '/') return std::filesystem::path(xdgStateHome) / tail;
  std::string homeFolder = home != nullptr && home[0] != '\0' ? home : "";
  if (homeFolder.empty()) {
    if (const auto account = realUserAccount()) homeFolder = account->home;
  }
  if (homeFolder.empty()) return {};
  return std::filesystem::path(homeFolder) / ".local" / "state" / tail;
}

std::filesystem::path historyPath() {
  return historyPathFrom(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

std::optional<std::string> LinuxHistoryFile::appendLines(const std::vector<std::string>& lines) {
  return appendToFile(file_, lines);
}

std::optional<std::string> LinuxHistoryFile::checkWritable() const {
  auto opened = openForAppending(file_);
  if (auto* problem = std::get_if<std::string>(&opened)) return *problem;
  ::close(std::get<int>(opened));
  return std::nullopt;
}

HistoryFile readHistory(const std::filesystem::path& file) {
  HistoryFile history;
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) {
    history.end = errno == ENOENT ? HistoryReadEnd::NoFile : HistoryReadEnd::Failed;
    if (errno == ELOOP) {
      history.detail = refusal(file, kSymbolicLink);
    } else if (errno != ENOENT) {
      history.detail = failure("cannot open", file, errno);
    }
    return history;
  }
  if (auto problem = checkHistoryFile(descriptor, file)) {
    ::close(descriptor);
    history.end = HistoryReadEnd::Failed;
    history.detail = *problem;
    return history;
  }
  // Merged as it is read: the text is never held whole, however large the file.
  HistoryMerger merger;
  std::array<char, 65536> chunk{};
  for (;;) {
    const ssize_t got = ::read(descriptor, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      history.end = HistoryReadEnd::Failed;
      history.detail = failure("cannot read", file, errno);
      ::close(descriptor);
      return history;
    }
    if (got == 0) break;
    merger.add(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
  }
  ::close(descriptor);
  return std::move(merger).finish();
}

}  // namespace netvell::commission
