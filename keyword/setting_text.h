#pragma once

#include <string>
#include <vector>

namespace netvell {

// The text of the application's setting files: lines "Key=Value"; blank lines and lines
// starting with '#' or ';' are comments. Blanks around key and value are not part of them.
// Pure: no file is touched here.
inline constexpr const char* kKeywordKey = "AdvModeKeyword";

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

}  // namespace netvell
