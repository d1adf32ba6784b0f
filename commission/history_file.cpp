// The history file on disk: where it lives, appending to it, reading it back.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "commission/history.h"
#include "commission/user_account.h"
#include "link/net/errno_text.h"

namespace netvell::commission {

namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

std::string systemText(int error) {
  return ErrnoText().describe(static_cast<std::uint32_t>(error)).value_or("error " + std::to_string(error));
}

std::string failure(const std::string& what, const std::filesystem::path& path, int error) {
  return what + " " + path.string() + ": " + systemText(error);
}

// Makes the missing folders of `folder`, from the outermost, each 0700; folders already there
// are left as they are.
std::optional<std::string> makeFolders(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> missing;
  struct stat status {};
  for (std::filesystem::path at = folder; !at.empty(); at = at.parent_path()) {
    if (::stat(at.c_str(), &status) == 0) break;
    if (errno != ENOENT) return failure("cannot look at the folder", at, errno);
    missing.push_back(at);
    if (at == at.parent_path()) break;
  }
  for (auto at = missing.rbegin(); at != missing.rend(); ++at) {
    if (::mkdir(at->c_str(), kFolderMode) != 0 && errno != EEXIST) {
      return failure("cannot create the folder", *at, errno);
    }
  }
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
// went wrong. Read access too: appending looks at the last byte.
std::variant<int, std::string> openForAppending(const std::filesystem::path& file) {
  if (file.empty()) return std::string("the history has no place: neither XDG_STATE_HOME nor a home folder is known");
  if (auto problem = makeFolders(file.parent_path())) return *problem;
  const int descriptor = ::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, kFileMode);
  if (descriptor < 0) return failure("cannot open", file, errno);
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

std::optional<std::string> appendLines(const std::filesystem::path& file, const std::vector<std::string>& lines) {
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

std::optional<std::string> appendHistory(const std::filesystem::path& file, const std::vector<HistoryEntry>& entries) {
  std::vector<std::string> lines;
  for (const HistoryEntry& entry : entries) lines.push_back(historyLine(entry));
  return appendLines(file, lines);
}

std::optional<std::string> appendVerifications(const std::filesystem::path& file,
                                               const std::vector<HistoryVerification>& verifications) {
  std::vector<std::string> lines;
  for (const HistoryVerification& verification : verifications) lines.push_back(historyLine(verification));
  return appendLines(file, lines);
}

std::optional<std::string> checkHistoryWritable(const std::filesystem::path& file) {
  auto opened = openForAppending(file);
  if (auto* problem = std::get_if<std::string>(&opened)) return *problem;
  ::close(std::get<int>(opened));
  return std::nullopt;
}

HistoryFile readHistory(const std::filesystem::path& file) {
  HistoryFile history;
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    history.end = errno == ENOENT ? HistoryReadEnd::NoFile : HistoryReadEnd::Failed;
    if (errno != ENOENT) history.detail = failure("cannot open", file, errno);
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
