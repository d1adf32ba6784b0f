#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace netvell {

// The application's setting files: lines "Key=Value"; blank lines and lines starting with '#'
// or ';' are comments. Blanks around key and value are not part of them.
inline constexpr const char* kKeywordKey = "AdvModeKeyword";
inline constexpr const char* kSystemSettingFile = "/etc/netvell/netvell.conf";

// Where the settings are read from; `user` is empty when no home folder is known.
struct SettingFiles {
  std::string user;
  std::string system;
};

// The user's file is $XDG_CONFIG_HOME/netvell/netvell.conf, or ~/.config/netvell/netvell.conf
// when XDG_CONFIG_HOME is unset, empty or relative (as the base directory rules say).
SettingFiles settingFilesFor(const char* xdgConfigHome, const char* home);
// The same from this process's environment (and the password database when HOME is unset).
SettingFiles defaultSettingFiles();

// One line of a setting file, in file order: nothing (blank or a comment), a setting, or text
// that is neither.
enum class LineKind { Nothing, Setting, Malformed };
struct SettingLine {
  LineKind kind = LineKind::Nothing;
  std::string key;
  std::string value;
};
std::vector<SettingLine> settingLinesOf(const std::string& fileText);

enum class KeyLines { Absent, Once, Repeated };
struct KeySearch {
  KeyLines lines = KeyLines::Absent;
  std::string value;  // the value of the line when it is there once
};
KeySearch findSetting(const std::string& fileText, const std::string& key);

// The file's text with the key set to `value`: the first line of the key is replaced, any
// later one dropped, or a line is added at the end. Every other line stays as it was.
std::string withSetting(const std::string& fileText, const std::string& key,
                        const std::string& value);

// Who owns a file or folder and its permission bits, as the file system reports them.
struct Ownership {
  uid_t owner = 0;
  mode_t mode = 0;
};

enum class FileState { Absent, Read, Unreadable };
struct FileText {
  FileState state = FileState::Absent;
  std::string text;
  std::string error;  // why it could not be read
  Ownership file;     // of what was read (a link's target), when Read
  Ownership folder;   // of the folder that holds the path, when Read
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
