// The history file on disk: where it lives, appending to it, reading it back.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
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
  if (file.empty()) return std::string("the history has no place: neither XDG_STATE_HOME nor a home folder is known");
  if (auto problem = makeFolders(file.parent_path())) return problem;
  const int descriptor = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, kFileMode);
  if (descriptor < 0) return failure("cannot open", file, errno);
  std::optional<std::string> problem;
  for (const HistoryEntry& entry : entries) {
    problem = writeLine(descriptor, historyLine(entry) + "\n", file);
    if (problem) break;
  }
  if (::close(descriptor) != 0 && !problem) problem = failure("cannot write to", file, errno);
  return problem;
}

HistoryFile readHistory(const std::filesystem::path& file) {
  HistoryFile history;
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    history.end = errno == ENOENT ? HistoryReadEnd::NoFile : HistoryReadEnd::Failed;
    if (errno != ENOENT) history.detail = failure("cannot open", file, errno);
    return history;
  }
  std::string text;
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
    text.append(chunk.data(), static_cast<std::size_t>(got));
  }
  ::close(descriptor);

  int line = 0;
  for (std::size_t begin = 0; begin < text.size();) {
    ++line;
    const std::size_t end = text.find('\n', begin);
    if (end == std::string::npos) {
      history.badLines.push_back(line);  // cut short
      break;
    }
    if (auto entry = parseHistoryLine(std::string_view(text).substr(begin, end - begin))) {
      history.entries.push_back(std::move(*entry));
    } else {
      history.badLines.push_back(line);
    }
    begin = end + 1;
  }
  return history;
}

}  // namespace netvell::commission
