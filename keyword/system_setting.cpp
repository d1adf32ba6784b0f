#include "keyword/system_setting.h"

#include <sys/stat.h>

#include <vector>

namespace netvell {

namespace {

SystemSettingRead refused(int line, std::string reason) {
  return SystemSettingRead{false, {}, SettingProblem{line, std::move(reason)}};
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Empty when `what` (the file or its folder) can be changed by root alone.
std::string writableByOthers(const Ownership& ownership, const std::string& what) {
  if (ownership.owner != 0) {
    return what + " belongs to user " + std::to_string(ownership.owner) + ", not root";
  }
  if ((ownership.mode & (S_IWGRP | S_IWOTH)) != 0) {
    return what + " is writable by " +
           ((ownership.mode & S_IWOTH) != 0 ? std::string("everyone") : std::string("its group"));
  }
  return {};
}

std::string modeText(mode_t mode) {
  std::string text = "0";
  for (int shift = 6; shift >= 0; shift -= 3) text += static_cast<char>('0' + ((mode >> shift) & 7));
  return text;
}

// The system file as read, judged as readSystemFile says.
SystemFile systemFileOf(const FileText& file) {
  switch (file.state) {
    case FileState::Absent:
      return {};
    case FileState::Unreadable:
      return {SystemFileState::Refused, {}, "the file cannot be read: " + file.error};
    case FileState::Read:
      break;
  }
  if (std::string problem = writableByOthers(file.file, file.folder); !problem.empty()) {
    return {SystemFileState::Refused, {}, std::move(problem)};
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

}  // namespace

SystemSettingRead parseSystemSetting(const std::string& text) {
  SystemSettingRead read;
  int allowLine = 0;
  int number = 0;
  for (const SettingLine& line : settingLinesOf(text)) {
    ++number;
    if (line.kind == LineKind::Nothing) continue;
    if (line.kind == LineKind::Malformed) {
      return refused(number, "it is not of the form Key=Value");
    }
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

std::string writableByOthers(const Ownership& file, const Ownership& folder) {
  std::string problem = writableByOthers(file, "the file");
  if (problem.empty()) problem = writableByOthers(folder, "its folder");
  return problem;
}

std::string unreadableByUsers(const Ownership& file, const Ownership& folder) {
  if ((file.mode & S_IROTH) == 0) return "the file cannot be read by other users (mode " + modeText(file.mode) + ")";
  if ((folder.mode & S_IXOTH) == 0) {
    return "its folder cannot be searched by other users (mode " + modeText(folder.mode) + ")";
  }
  return {};
}

SystemFile readSystemFile(const std::string& path) {
  if (path.empty()) return {};
  return systemFileOf(readSettingFile(path));
}

std::string systemFileProblemForUsers(const std::string& path) {
  const FileText file = readSettingFile(path);
  const SystemFile read = systemFileOf(file);
  switch (read.state) {
    case SystemFileState::Absent:
      return "the file is not there";
    case SystemFileState::Refused:
      return read.reason;
    case SystemFileState::Usable:
      break;
  }
  return unreadableByUsers(file.file, file.folder);
}

}  // namespace netvell
