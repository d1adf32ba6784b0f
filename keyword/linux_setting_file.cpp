/*
 * Finds, reads and writes the setting files on Linux. settingFilesFor picks the user's path from
 * XDG_CONFIG_HOME or the home folder, and defaultSettingFiles feeds it from the environment,
 * falling back to the password database for home. readSettingFile takes only a regular file of at
 * most kLargestSettingFile bytes, then judges the file's and its folder's owner and mode through
 * posix_ownership. writeSettingFile makes missing folders, writes and syncs a temporary file
 * beside the target, then renames it over the path.
 */
#include "keyword/linux_setting_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "keyword/posix_ownership.h"

namespace netvell {

namespace {

std::string errnoText(int code) {
  char buffer[256] = {};
  // The text comes from the returned pointer, not from buffer: this form of strerror_r returns a
  // char* that may point at a fixed message instead.
  return strerror_r(code, buffer, sizeof buffer);
}

// With the limit of 64 * 1024 bytes this reads "larger than 64 KiB".
std::string tooLarge() { return "it is larger than " + std::to_string(kLargestSettingFile / 1024) + " KiB"; }

// Makes the missing folders of `folder` with exactly `mode`, whatever the umask.
std::string makeFolders(const std::string& folder, mode_t mode) {
  // The search starts at index 1 so a leading '/' gives no empty first part: for "/a/b" the parts
  // are "/a", then "/a/b" once find returns npos.
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    // A folder just made gets its mode again through fchmod, since the umask has masked the one
    // mkdir applied.
    if (!part.empty() && ::mkdir(part.c_str(), mode) == 0) {
      const int made = ::open(part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      const bool set = made >= 0 && ::fchmod(made, mode) == 0;
      // errno is kept before close, which could change it.
      const int error = errno;
      if (made >= 0) ::close(made);
      if (!set) return "cannot set the permissions of the folder " + part + ": " + errnoText(error);
    } else if (!part.empty() && errno != EEXIST) {
      return "cannot make the folder " + part + ": " + errnoText(errno);
    }
    // The npos part is the whole folder, so the loop ends after making it.
    if (slash == std::string::npos) return {};
  }
}

FileText unreadable(std::string why) {
  FileText file;
  file.state = FileState::Unreadable;
  file.error = std::move(why);
  return file;
}

// Short writes go on from `done`, and EINTR retries, until every byte is written or a real error
// occurs.
bool writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

// A relative XDG_CONFIG_HOME is skipped: with "cfg" and home "/home/u" the path is
// "/home/u/.config/netvell/netvell.conf". With neither, `user` stays empty.
SettingFiles settingFilesFor(const char* xdgConfigHome, const char* home) {
  SettingFiles files{{}, kSystemSettingFile};
  if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') {
    files.user = std::string(xdgConfigHome) + "/netvell/netvell.conf";
  } else if (home != nullptr && home[0] != '\0') {
    files.user = std::string(home) + "/.config/netvell/netvell.conf";
  }
  return files;
}

SettingFiles defaultSettingFiles() {
  const char* home = std::getenv("HOME");
  std::string fromPasswd;
  // fromPasswd owns the text that `home` then points at, so it must live until settingFilesFor has
  // copied it.
  if (home == nullptr || home[0] == '\0') {
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr) {
      fromPasswd = found->pw_dir;
      home = fromPasswd.c_str();
    }
  }
  return settingFilesFor(std::getenv("XDG_CONFIG_HOME"), home);
}

FileText readSettingFile(const std::string& path) {
  // Non-blocking: opening a named pipe waits for a writer otherwise.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    // A missing file, or a path part that is not a folder, counts as Absent, not as an error.
    if (errno == ENOENT || errno == ENOTDIR) return FileText{};
    return unreadable(errnoText(errno));
  }
  FileText file;
  Ownership fileOwnership;  // of what was read (a link's target)
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    file = unreadable(errnoText(errno));
  } else if (!S_ISREG(status.st_mode)) {
    file = unreadable("it is not a regular file");
  } else if (static_cast<std::uintmax_t>(status.st_size) > kLargestSettingFile) {
    file = unreadable(tooLarge());
  } else {
    file.state = FileState::Read;
    fileOwnership = Ownership{status.st_uid, status.st_mode};
  }
  // The loop runs only when the checks passed. The size is checked again while reading because the
  // file can grow after fstat.
  char buffer[4096];
  while (file.state == FileState::Read) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      file = unreadable(errnoText(errno));
    } else if (got == 0) {
      break;
    } else {
      file.text.append(buffer, static_cast<std::size_t>(got));
      if (file.text.size() > kLargestSettingFile) file = unreadable(tooLarge());
    }
  }
  ::close(fd);
  if (file.state == FileState::Read) {
    const std::size_t slash = path.rfind('/');
    // "netvell.conf" gives ".", "/x" gives "/", and "/etc/netvell/netvell.conf" gives
    // "/etc/netvell". This is the folder named in the path, not a link target's folder.
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (::stat(folder.c_str(), &status) == 0) {
      const Ownership folderOwnership{status.st_uid, status.st_mode};
      file.writableByOthers = writableByOthers(fileOwnership, folderOwnership);
      file.unreadableByUsers = unreadableByUsers(fileOwnership, folderOwnership);
    } else {
      // If the folder cannot be examined, the text read is dropped and the file is Unreadable.
      file = unreadable("its folder: " + errnoText(errno));
    }
  }
  return file;
}

std::string writeSettingFile(const std::string& path, const std::string& text, FileScope scope) {
  const bool system = scope == FileScope::System;
  const std::size_t slash = path.rfind('/');
  // A path with no slash, or one directly under "/", needs no folders made.
  if (slash != std::string::npos && slash > 0) {
    const std::string problem = makeFolders(path.substr(0, slash), system ? 0755 : 0700);
    if (!problem.empty()) return problem;
  }

  // The temporary file sits in the target's folder, so rename replaces the target in one step, and
  // readers see either the old text or the new.
  std::string temporary = path + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return "cannot write " + path + ": " + errnoText(errno);
  // mkstemp makes the file readable by its owner only, so the system file is widened to 0644 here.
  const bool written = ::fchmod(fd, system ? 0644 : 0600) == 0 && writeAll(fd, text) &&
                       ::fsync(fd) == 0;
  const int writeError = errno;
  // A failed close also fails the write. The temporary file is removed so no stray copy stays
  // behind.
  if (::close(fd) != 0 || !written) {
    ::unlink(temporary.c_str());
    return "cannot write " + path + ": " + errnoText(written ? errno : writeError);
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int renameError = errno;
    ::unlink(temporary.c_str());
    return "cannot replace " + path + ": " + errnoText(renameError);
  }
  return {};
}

}  // namespace netvell
