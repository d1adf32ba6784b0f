#pragma once

#include <string>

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

enum class FileState { Absent, Read, Unreadable };
struct FileText {
  FileState state = FileState::Absent;
  std::string text;
  std::string error;  // why it could not be read
};
FileText readSettingFile(const std::string& path);

// Replaces the file in one step (a new file renamed over it), making its folder when needed.
// A user's file is readable by its owner only; the system-wide one by everyone. Returns the
// empty text on success, else why it failed.
enum class FileScope { User, System };
std::string writeSettingFile(const std::string& path, const std::string& text, FileScope scope);

}  // namespace netvell
