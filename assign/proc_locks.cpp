/*
 * Parses /proc/locks lines and /proc/PID/status text. A lock line is split into blank-separated
 * fields and kept only as a held FLOCK; its major:minor:inode field is then parsed and compared
 * with the target file. Status text is scanned line by line for Uid:.
 */
#include "assign/proc_locks.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "link/net/text_fields.h"

namespace netvell {

namespace {

// "00:1a:812": major and minor in hexadecimal, the inode in decimal.
std::optional<LockedFile> lockedFileOf(std::string_view text) {
  const std::size_t first = text.find(':');
  const std::size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const auto major = wholeNumber<std::uint32_t>(text.substr(0, first), 16);
  const auto minor = wholeNumber<std::uint32_t>(text.substr(first + 1, second - first - 1), 16);
  const auto inode = wholeNumber<std::uint64_t>(text.substr(second + 1));
  if (!major || !minor || !inode) return std::nullopt;
  return LockedFile{*major, *minor, *inode};
}

}  // namespace

std::optional<int> flockHolderOf(std::string_view line, const LockedFile& file) {
  const std::vector<std::string_view> fields = textFields(line);
  // "N:", then "->" on a line of a process that waits for the lock above it.
  constexpr std::size_t kType = 1;
  constexpr std::size_t kPid = 4;
  constexpr std::size_t kFile = 5;
  // A waiter's line has "->" at index 1, so its type check fails and only held locks pass.
  if (fields.size() <= kFile || fields[kType] != "FLOCK") return std::nullopt;
  const std::optional<LockedFile> locked = lockedFileOf(fields[kFile]);
  if (!locked || locked->major != file.major || locked->minor != file.minor || locked->inode != file.inode) {
    return std::nullopt;
  }
  const std::optional<int> pid = wholeNumber<int>(fields[kPid]);
  // A PID of 0 marks a process outside this PID namespace, so it is refused.
  if (!pid || *pid <= 0) return std::nullopt;
  return pid;
}

std::optional<std::uint32_t> realUidOf(std::string_view status) {
  for (std::size_t begin = 0; begin < status.size();) {
    // A last line without a newline runs to the end of the text.
    const std::size_t end = std::min(status.find('\n', begin), status.size());
    const std::vector<std::string_view> fields = textFields(status.substr(begin, end - begin));
    // "Uid: 1000 1001 1001 1001" gives 1000, the first (real) uid.
    if (fields.size() >= 2 && fields[0] == "Uid:") return wholeNumber<std::uint32_t>(fields[1]);
    begin = end + 1;
  }
  return std::nullopt;
}

}  // namespace netvell
