// The Advanced Mode gate as an ordinary user meets it: a process running as nobody, with its
// own home folder and environment, tries to let its own keyword decide.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "keyword/advanced_keyword.h"
#include "tests/fakes/as_nobody.h"
#include "tests/unit/keyword/temp_folder.h"
#include "tools/keyword/keyword_command.h"

namespace netvell {
namespace {

using testing::nobody;
using testing::pipeHolding;
using testing::runAsNobody;
using testing::TempFolder;

// The value that follows "AdvModeKeyword=" in a setting file, written into the system or user file
// by hand.
std::string hashedSetting(std::string keyword) { return AdvancedKeyword::hashFor(keyword); }

class KeywordGateAsNobody : public ::testing::Test {
 protected:
  // The temp folder is opened to 0755 so nobody can reach etc and home inside it. home belongs to
  // nobody with mode 0700, like a real home folder.
  void SetUp() override {
    NETVELL_REQUIRE_ROOT();
    ASSERT_EQ(::chmod(folder_.path().c_str(), 0755), 0);
    std::filesystem::create_directories(folder_.path("etc"));
    std::filesystem::create_directories(folder_.path("home"));
    ASSERT_EQ(::chown(folder_.path("home").c_str(), nobody().uid, nobody().gid), 0);
    ASSERT_EQ(::chmod(folder_.path("home").c_str(), 0700), 0);
  }

  // What the user's programs see: their home, their XDG_CONFIG_HOME, nothing else.
  std::map<std::string, std::string> environment() const {
    return {{"HOME", folder_.path("home")}, {"XDG_CONFIG_HOME", folder_.path("home/cfg")}};
  }

  // As nobody: `netvell-keyword` with `arguments` and `input`, with the test's system file.
  // "<status>|<out>|<err>".
  std::string keywordCommand(const std::vector<std::string>& arguments, const std::string& input) {
    const std::string system = systemFile();
    return runAsNobody(environment(), [&] {
      // Resolved inside the nobody process, so the user path comes from nobody's environment; only
      // the system path is redirected to the test's file.
      SettingFiles files = defaultSettingFiles();
      files.system = system;
      std::ostringstream out;
      std::ostringstream err;
      const int fd = pipeHolding(input);
      const int status = RunKeywordCommand(arguments, {fd, -1, out, err, files});
      // Folds the status and both streams into one string, so callers test the first two
      // characters for "0|" or "1|".
      return std::to_string(status) + "|" + out.str() + "|" + err.str();
    });
  }
  std::string check(const std::string& keyword) { return keywordCommand({"check"}, keyword + "\n"); }

  // As nobody: a keyword of their own, written by hand where the program looks for it (and
  // where it would look without XDG_CONFIG_HOME).
  void handWrittenUserKeyword(const std::string& setting) {
    // Writes the same line to the XDG path and to HOME/.config. The joined results must be empty,
    // so both writes have to succeed.
    EXPECT_EQ(runAsNobody(environment(), [&] {
                const SettingFiles files = defaultSettingFiles();
                const std::string line = "AdvModeKeyword=" + setting + "\n";
                return writeSettingFile(files.user, line, FileScope::User) +
                       writeSettingFile(std::string(std::getenv("HOME")) +
                                            "/.config/netvell/netvell.conf",
                                        line, FileScope::User);
              }),
              "");
  }

  // Absent unless a test writes it.
  std::string systemFile() const { return folder_.path("etc/netvell.conf"); }

  TempFolder folder_;
};

// With no system file, the hand-written "mine" is refused and only the shipped "pelican" opens,
// reported as the shipped value.
TEST_F(KeywordGateAsNobody, WithoutASystemFileOnlyTheShippedKeywordOpens) {
  handWrittenUserKeyword(hashedSetting("mine"));
  EXPECT_EQ(check("mine").substr(0, 2), "1|");
  const std::string shipped = check("pelican");
  EXPECT_EQ(shipped.substr(0, 2), "0|") << shipped;
  EXPECT_NE(shipped.find("the shipped value"), std::string::npos) << shipped;

  // A per-user set is refused as well, even with the right current keyword.
  const std::string set = keywordCommand({"set"}, "pelican\nmine\n");
  EXPECT_EQ(set.substr(0, 2), "1|") << set;
  EXPECT_NE(set.find("per-user keywords are not allowed"), std::string::npos) << set;
}

TEST_F(KeywordGateAsNobody, UserKeywordsCountOnlyWhereTheSystemFileAllowsThem) {
  // This system file sets "fleet" without AllowUserKeyword, so the user's "mine" still does not
  // count.
  folder_.write("etc/netvell.conf", "AdvModeKeyword=" + hashedSetting("fleet") + "\n");
  handWrittenUserKeyword(hashedSetting("mine"));
  EXPECT_EQ(check("mine").substr(0, 2), "1|");
  EXPECT_EQ(check("fleet").substr(0, 2), "0|");
  EXPECT_EQ(keywordCommand({"set"}, "fleet\nmine\n").substr(0, 2), "1|");

  folder_.write("etc/netvell.conf", "AdvModeKeyword=" + hashedSetting("fleet") +
                                        "\nAllowUserKeyword=true\n");
  // Removes only the XDG copy. ~/.config still holds "mine", yet check("fleet") below succeeds, so
  // that path is not consulted while XDG_CONFIG_HOME is set.
  std::filesystem::remove_all(folder_.path("home/cfg"));
  // `set` first asks for the keyword in force.
  const std::string wrong = keywordCommand({"set"}, "guess\nmine\n");
  EXPECT_EQ(wrong.substr(0, 2), "1|") << wrong;
  EXPECT_NE(wrong.find("not the keyword in force"), std::string::npos) << wrong;
  EXPECT_EQ(check("fleet").substr(0, 2), "0|");

  // With the right current keyword, set writes the user file under XDG_CONFIG_HOME. check names
  // that file, and "fleet" stops opening.
  const std::string set = keywordCommand({"set"}, "fleet\nmine\n");
  EXPECT_EQ(set.substr(0, 2), "0|") << set;
  const std::string own = check("mine");
  EXPECT_EQ(own.substr(0, 2), "0|") << own;
  EXPECT_NE(own.find(folder_.path("home/cfg/netvell/netvell.conf")), std::string::npos) << own;
  EXPECT_EQ(check("fleet").substr(0, 2), "1|");
}

// The rows run in order, and each make undoes the previous row's change before adding its own: row
// two restores the file's owner, row three the folder's owner, row four the mode.
TEST_F(KeywordGateAsNobody, SystemFileThatIsNotRootsAloneOrNotUnderstoodRefusesEveryKeyword) {
  struct Row {
    const char* name;
    std::function<void()> make;
    const char* reason;
  };
  const std::string file = systemFile();
  const std::string etc = folder_.path("etc");
  const Row rows[] = {
      {"the user's own file",
       [&] {
         // The file is rewritten first, then handed to nobody.
         folder_.write("etc/netvell.conf", "AdvModeKeyword=" + hashedSetting("mine") + "\n");
         ASSERT_EQ(::chown(file.c_str(), nobody().uid, nobody().gid), 0);
       },
       "not root"},
      {"root's file in the user's folder",
       [&] {
         ASSERT_EQ(::chown(file.c_str(), 0, 0), 0);
         ASSERT_EQ(::chown(etc.c_str(), nobody().uid, nobody().gid), 0);
       },
       "its folder belongs to user"},
      {"writable by everyone",
       [&] {
         ASSERT_EQ(::chown(etc.c_str(), 0, 0), 0);
         ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
       },
       "writable by everyone"},
      {"misspelt key",
       [&] {
         ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
         folder_.write("etc/netvell.conf",
                       "# site keyword\nAdvModeKeywrd=" + hashedSetting("mine") + "\n");
       },
       "line 2: unknown key \"AdvModeKeywrd\""},
  };
  // A user keyword exists throughout, so the rows also show it gives no way around a bad system
  // file.
  handWrittenUserKeyword(hashedSetting("mine"));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    row.make();
    // Both the user's keyword and the shipped one are refused, and the answer names the system
    // file and the reason.
    for (const char* keyword : {"mine", "pelican"}) {
      const std::string answer = check(keyword);
      EXPECT_EQ(answer.substr(0, 2), "1|") << answer;
      EXPECT_NE(answer.find(file), std::string::npos) << answer;
      EXPECT_NE(answer.find(row.reason), std::string::npos) << answer;
      EXPECT_NE(answer.find("every keyword is refused"), std::string::npos) << answer;
    }
  }
}

}  // namespace
}  // namespace netvell
