#pragma once

#include <cstddef>
#include <string>

#include "keyword/setting_text.h"

namespace netvell {

// The application's setting files on disk (their text: setting_text.h). Linux keeps the system
// file in /etc/netvell and the user's under XDG_CONFIG_HOME (linux_setting_file.h); Windows in
// %ProgramData%\Netvell and %APPDATA%\Netvell.

// Where the settings are read from; `user` is empty when no home folder is known.
struct SettingFiles {
  std::string user;
  std::string system;
};

// The files of this process's user and of the system.
SettingFiles defaultSettingFiles();

enum class FileState { Absent, Read, Unreadable };

// What a file that others than the administrators could change amounts to as the system file:
// refused (every keyword with it), or passed over as though it were absent, where every user
// may make files in the system file's folder (Windows' %ProgramData%).
enum class UntrustedFile { Refused, PassedOver };

struct FileText {
  FileState state = FileState::Absent;
  std::string text;
  std::string error;  // why it could not be read
  // When Read, as the file system reports the file (a link's target) and its folder: why
  // others than the administrators (root; Administrators, SYSTEM or TrustedInstaller) could
  // change them, and why not every user could read the file; each empty when not so.
  std::string writableByOthers;
  std::string unreadableByUsers;
  UntrustedFile untrusted = UntrustedFile::Refused;
};
inline constexpr std::size_t kLargestSettingFile = 64 * 1024;
// Reads a regular file of at most kLargestSettingFile bytes; anything else (a folder, a named
// pipe, a device, a larger file) is Unreadable. Never waits for a writer.
FileText readSettingFile(const std::string& path);

// Replaces the file in one step (a new file renamed over it), making its folder when needed.
// A user's file is readable by its owner only; the system-wide one by everyone. Returns the
// empty text on success, else why it failed.
enum class FileScope { User, System };
std::string writeSettingFile(const std::string& path, const std::string& text, FileScope scope);

}  // namespace netvell
