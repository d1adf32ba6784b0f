/*
 * Judges the administrator's setting file strictly. parseSystemSetting checks the text line by
 * line and stops at the first fault. systemFileOf turns a FileText into Absent, Usable or Refused.
 * readSystemFile and systemFileProblemForUsers first read the path with readSettingFile.
 */
#include "keyword/system_setting.h"

#include <utility>
#include <vector>

namespace netvell {

namespace {

SystemSettingRead refused(int line, std::string reason) {
  return SystemSettingRead{false, {}, SettingProblem{line, std::move(reason)}};
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

SystemSettingRead parseSystemSetting(const std::string& text) {
  SystemSettingRead read;
  int allowLine = 0;
  // number counts blank and comment lines too, so reported lines match the file. It starts from 1,
  // leaving 0 for "not set".
  int number = 0;
  for (const SettingLine& line : settingLinesOf(text)) {
    ++number;
    if (line.kind == LineKind::Nothing) continue;
    if (line.kind == LineKind::Malformed) {
      return refused(number, "it is not of the form Key=Value");
    }
    // seenOn points at the line holder of the matched key, so one check catches a repeat of either
    // key.
    int* seenOn = nullptr;
    if (line.key == kKeywordKey) {
      seenOn = &read.setting.keywordLine;
    } else if (line.key == kAllowUserKeywordKey) {
      seenOn = &allowLine;
    } else {
      return refused(number, "unknown key " + quoted(line.key));
    }
    if (*seenOn != 0) {
      return refused(number, line.key + " is set again (first on line " +
                                 std::to_string(*seenOn) + ")");
    }
    *seenOn = number;
    if (line.key == kKeywordKey) {
      read.setting.keyword = line.value;
    } else if (line.value == "true" || line.value == "false") {
      read.setting.allowUserKeyword = line.value == "true";
    } else {
      return refused(number, std::string(kAllowUserKeywordKey) + " must be true or false, not " +
                                 quoted(line.value));
    }
  }
  if (read.setting.keywordLine == 0 && allowLine == 0) {
    return refused(0, "it holds no setting");
  }
  read.usable = true;
  return read;
}

SystemFile systemFileOf(const FileText& file) {
  switch (file.state) {
    case FileState::Absent:
      return {};
    case FileState::Unreadable:
      return {SystemFileState::Refused, {}, "the file cannot be read: " + file.error};
    case FileState::Read:
      break;
  }
  if (!file.writableByOthers.empty()) {
    // A passed-over file counts as absent, so the user's settings decide.
    if (file.untrusted == UntrustedFile::PassedOver) return {};
    return {SystemFileState::Refused, {}, file.writableByOthers};
  }
  SystemSettingRead read = parseSystemSetting(file.text);
  if (!read.usable) {
    const SettingProblem& problem = read.problem;
    return {SystemFileState::Refused, {},
            problem.line == 0 ? problem.reason
                              : "line " + std::to_string(problem.line) + ": " + problem.reason};
  }
  return {SystemFileState::Usable, std::move(read.setting), {}};
}

SystemFile readSystemFile(const std::string& path) {
  if (path.empty()) return {};
  return systemFileOf(readSettingFile(path));
}

std::string systemFileProblemForUsers(const std::string& path) {
  const FileText file = readSettingFile(path);
  // Refused or passed over, a file that others could change is not what users take.
  if (file.state == FileState::Read && !file.writableByOthers.empty()) return file.writableByOthers;
  const SystemFile read = systemFileOf(file);
  switch (read.state) {
    case SystemFileState::Absent:
      return "the file is not there";
    case SystemFileState::Refused:
      return read.reason;
    case SystemFileState::Usable:
      break;
  }
  // A usable file then depends only on whether every user can read it.
  return file.unreadableByUsers;
}

}  // namespace netvell
