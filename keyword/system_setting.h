#pragma once

#include <string>

#include "keyword/setting_file.h"

namespace netvell {

// The administrator's setting file decides who may open Advanced Mode, so it is read strictly:
// every line that is not blank or a comment must be one of its known settings, written
// correctly, at most once. A file that breaks this refuses every keyword; it never falls back to
// a source that an ordinary user can write.
inline constexpr const char* kAllowUserKeywordKey = "AllowUserKeyword";

struct SystemSetting {
  std::string keyword;   // the AdvModeKeyword value (not yet checked as a hash)
  int keywordLine = 0;   // its line, 0 when the file does not set it
  bool allowUserKeyword = false;
};

// Where and why a system file cannot be used; `line` is 0 when the file as a whole is at fault.
struct SettingProblem {
  int line = 0;
  std::string reason;
};

struct SystemSettingRead {
  bool usable = false;
  SystemSetting setting;   // when usable
  SettingProblem problem;  // when not
};

// The system file's text, parsed. Pure: no file is touched here.
SystemSettingRead parseSystemSetting(const std::string& text);

// The system file as it stands: absent, usable (with its setting), or refused, with why (naming
// the line where one is at fault). A file that others than the administrators could change is
// refused, or taken as absent where FileText::untrusted says so.
enum class SystemFileState { Absent, Usable, Refused };
struct SystemFile {
  SystemFileState state = SystemFileState::Absent;
  SystemSetting setting;  // when usable
  std::string reason;     // when refused
};
SystemFile readSystemFile(const std::string& path);
// The same for a file as read. Pure.
SystemFile systemFileOf(const FileText& file);

// Empty when the system file at `path` is there and every user would take it: usable as
// readSystemFile judges it, and readable by all. Else why not.
std::string systemFileProblemForUsers(const std::string& path);

}  // namespace netvell
