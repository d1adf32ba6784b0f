/*
 * Runs the keyword tool: RunKeywordCommand checks the arguments and hands off to setKeyword or
 * checkKeyword, which return the exit code. Both read keywords through readFromInput and write
 * every message to io.err or io.out, so each failing step has said why before it returns kFailed.
 * Setting follows a fixed order: a target path, per-user permission, a readable file, the keyword
 * in force, the new keyword (twice on a terminal), its hash, and a check of the rewritten system
 * file before anything is written.
 */
#include "tools/keyword/keyword_command.h"

#include <algorithm>

#include "keyword/advanced_keyword.h"
#include "keyword/keyword_input.h"
#include "keyword/system_setting.h"
#include "tools/keyword/keyword_files_help.h"

namespace netvell {

namespace {

// The exit codes that kHelpEnd states.
constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kBadArguments = 2;

constexpr const char* kUsage =
    "Usage: netvell-keyword set [--system]\n"
    "       netvell-keyword check\n"
    "       netvell-keyword --help\n";

constexpr const char* kHelp =
    "Sets or checks the keyword that switches Netvell's Advanced Mode on.\n"
    "\n"
    "Commands:\n"
    "  set         Read the keyword in force, then a new keyword twice, and store the new\n"
    "              one's hash in your own setting file. Only where the system file allows\n"
    "              per-user keywords.\n"
    "  set --system\n"
    "              Store it in the system file instead, for everyone (needs root).\n"
    "  check       Read a keyword and say whether it opens Advanced Mode for you; when the\n"
    "              setting cannot be used, say which file and line are at fault.\n"
    "  --help      Show this text.\n"
    "\n"
    "The keyword is typed without echo on a terminal; when the input is no terminal, one line\n"
    "is read from it (for scripts), without its line feed and otherwise unchanged. Keywords\n"
    "are compared exactly: capitals, blanks and length all count. An empty keyword cannot be\n"
    "set.\n"
    "\n";

constexpr const char* kHelpEnd =
    "\n"
    "Exit status: 0 done or the keyword matches, 1 failure or no match, 2 bad arguments.\n";

// Prints the problem followed by the short usage and gives exit status 2.
int badArguments(std::ostream& err, const std::string& problem) {
  err << "netvell-keyword: " << problem << "\n" << kUsage;
  return kBadArguments;
}

// The keyword from the input, or false after saying why there is none.
bool readFromInput(const KeywordCommandIo& io, const std::string& prompt, std::string& keyword) {
  switch (readKeyword(io.inputFd, prompt, keyword, io.promptFd)) {
    case KeywordInput::Read:
      return true;
    case KeywordInput::NoInput:
      io.err << "netvell-keyword: no keyword was given\n";
      return false;
    case KeywordInput::TooLong:
      io.err << "netvell-keyword: the keyword is longer than " << kLongestKeyword << " bytes\n";
      return false;
    case KeywordInput::Failed:
      // Failed falls out of the switch to the generic message below, as would any value not
      // listed.
      break;
  }
  io.err << "netvell-keyword: the keyword could not be read\n";
  return false;
}

// Whether this user may keep a keyword of their own; false after saying why not.
bool userKeywordsAllowed(const KeywordCommandIo& io) {
  const SystemFile system = readSystemFile(io.files.system);
  // A usable file without allowUserKeyword set lands in the Usable case below.
  if (system.state == SystemFileState::Usable && system.setting.allowUserKeyword) return true;
  io.err << "netvell-keyword: per-user keywords are not allowed: ";
  switch (system.state) {
    case SystemFileState::Absent:
      io.err << io.files.system << " does not exist";
      break;
    case SystemFileState::Refused:
      io.err << io.files.system << " cannot be used (" << system.reason << ")";
      break;
    case SystemFileState::Usable:
      io.err << io.files.system << " does not say " << kAllowUserKeywordKey << "=true";
      break;
  }
  io.err << "; an administrator can set the keyword with 'netvell-keyword set --system'\n";
  return false;
}

// Asks for the keyword in force; false after saying why it was not given.
bool currentKeywordGiven(const KeywordCommandIo& io) {
  const AdvancedKeyword setting = AdvancedKeyword::loadFrom(io.files);
  // A setting that cannot be used is reported before any keyword is asked for.
  if (!setting.problem().empty()) {
    io.err << "netvell-keyword: " << setting.problem() << "\n";
    return false;
  }
  std::string keyword;
  if (!readFromInput(io, "Current Advanced Mode keyword: ", keyword)) return false;
  if (setting.matches(keyword)) return true;
  io.err << "netvell-keyword: that is not the keyword in force (" << setting.origin()
         << "); nothing was changed\n";
  return false;
}

int setKeyword(const KeywordCommandIo& io, bool systemWide) {
  const std::string& path = systemWide ? io.files.system : io.files.user;
  // An empty path stops here, before any file is read or any keyword is asked for.
  if (path.empty()) {
    io.err << "netvell-keyword: no home folder is known; set XDG_CONFIG_HOME or HOME\n";
    return kFailed;
  }
  // For a user set, permission is checked before the file is read and before any prompt, so a
  // refused user types nothing.
  if (!systemWide && !userKeywordsAllowed(io)) return kFailed;
  const FileText file = readSettingFile(path);
  // Only Unreadable stops here; in any other state file.text is the base that the new setting goes
  // into.
  if (file.state == FileState::Unreadable) {
    io.err << "netvell-keyword: cannot read " << path << ": " << file.error << "\n";
    return kFailed;
  }
  // set --system asks for no current keyword.
  if (!systemWide && !currentKeywordGiven(io)) return kFailed;

  std::string keyword;
  if (!readFromInput(io, "New Advanced Mode keyword: ", keyword)) return kFailed;
  // A keyword typed blind is typed twice; a script's line is taken as it is.
  if (isKeywordTerminal(io.inputFd)) {
    std::string again;
    const bool read = readFromInput(io, "Type it again: ", again);
    const bool repeated = read && again == keyword;
    // The second copy is wiped whether or not it matched.
    wipeKeyword(again);
    if (!repeated) {
      wipeKeyword(keyword);
      // When the second read failed, readFromInput has already given the reason, so only a
      // mismatch is reported here.
      if (read) io.err << "netvell-keyword: the two keywords differ; nothing was changed\n";
      return kFailed;
    }
  }
  // Checked after the repeat, so an empty keyword typed twice on a terminal is also refused here.
  if (keyword.empty()) {
    io.err << "netvell-keyword: the keyword must not be empty\n";
    return kFailed;
  }

  const std::string setting = AdvancedKeyword::hashFor(keyword);
  // An empty result stands for a failed hash.
  if (setting.empty()) {
    io.err << "netvell-keyword: the hash could not be computed; nothing was changed\n";
    return kFailed;
  }
  // The file's text with kKeywordKey given the new hash; the other lines come from the file as it
  // was read.
  const std::string text = withSetting(file.text, kKeywordKey, setting);
  if (systemWide) {
    // The other lines stay as they are; if one of them keeps the file refused, say so now.
    const SystemSettingRead check = parseSystemSetting(text);
    // Checked on the text before it is written, so a file that would be refused is left as it was.
    if (!check.usable) {
      io.err << "netvell-keyword: " << path << " line " << check.problem.line << ": "
             << check.problem.reason << "; correct it first; nothing was changed\n";
      return kFailed;
    }
  }
  const std::string problem =
      writeSettingFile(path, text, systemWide ? FileScope::System : FileScope::User);
  if (!problem.empty()) {
    io.err << "netvell-keyword: " << problem << "\n";
    return kFailed;
  }
  // Root reads any file; make sure every user will read this one and take it.
  if (const std::string unusable = systemWide ? systemFileProblemForUsers(path) : std::string();
      !unusable.empty()) {
    io.err << "netvell-keyword: the keyword was written to " << path
           << ", but users cannot use that file: " << unusable
           << "; until that is corrected, every keyword is refused\n";
    return kFailed;
  }
  io.out << "The Advanced Mode keyword is set in " << path << ".\n";
  return kDone;
}

int checkKeyword(const KeywordCommandIo& io) {
  const AdvancedKeyword setting = AdvancedKeyword::loadFrom(io.files);
  if (!setting.problem().empty()) {
    io.err << "netvell-keyword: " << setting.problem() << "\n";
    return kFailed;
  }
  std::string keyword;
  if (!readFromInput(io, "Advanced Mode keyword: ", keyword)) return kFailed;
  if (setting.matches(keyword)) {
    io.out << "The keyword matches (setting: " << setting.origin() << ").\n";
    return kDone;
  }
  io.out << "The keyword does not match (setting: " << setting.origin() << ").\n";
  return kFailed;
}

}  // namespace

// --help anywhere in the arguments wins over any command, even an unknown one. Otherwise the first
// word picks the command and extra words are refused. Example: 'set --user' gives "'set' takes
// only --system, not --user" and exit status 2.
int RunKeywordCommand(const std::vector<std::string>& arguments, KeywordCommandIo io) {
  if (arguments.empty()) return badArguments(io.err, "no command given");
  const std::string& command = arguments[0];
  if (command == "help" || std::find(arguments.begin(), arguments.end(), "--help") != arguments.end()) {
    io.out << kUsage << "\n" << kHelp << kKeywordFilesHelp << kHelpEnd;
    return kDone;
  }
  if (command == "set") {
    if (arguments.size() == 1) return setKeyword(io, false);
    if (arguments.size() == 2 && arguments[1] == "--system") return setKeyword(io, true);
    return badArguments(io.err, "'set' takes only --system, not " + arguments.back());
  }
  if (command == "check") {
    if (arguments.size() == 1) return checkKeyword(io);
    return badArguments(io.err, "'check' takes no arguments");
  }
  return badArguments(io.err, "unknown command " + command);
}

}  // namespace netvell
