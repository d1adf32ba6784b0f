/*
 * Runs RunKeywordCommand end to end against setting files in a temporary folder, feeding its input
 * through a pipe and capturing its two output streams. Each test then checks the exit status, the
 * messages, the files left on disk and whether AdvancedKeyword::loadFrom accepts a keyword
 * afterwards. `set` reads two lines, the keyword in force and then the new one; `check` reads one.
 * Status 0 is success, 1 a refusal and 2 a usage error.
 */
#include "tools/keyword/keyword_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <sstream>

#include "keyword/advanced_keyword.h"
#include "keyword/keyword_input.h"
#include "keyword/system_setting.h"
#include "tests/fakes/as_nobody.h"
#include "tests/unit/keyword/temp_folder.h"

namespace netvell {
namespace {

using testing::pipeHolding;
using testing::TempFolder;

class KeywordCommandTest : public ::testing::Test {
 protected:
  // Runs the command with `input` as its (non-terminal) input.
  int run(const std::vector<std::string>& arguments, const std::string& input = "") {
    // Clears both streams so each run's output is inspected alone.
    out_.str("");
    err_.str("");
    // The pipe already holds all of `input`, so the command never waits for a terminal. The fd is
    // closed after the run.
    const int fd = pipeHolding(input);
    const int status = RunKeywordCommand(arguments, {fd, STDERR_FILENO, out_, err_, files_});
    ::close(fd);
    return status;
  }

  // Reloads from disk on every call, so it reflects what the last run left behind.
  bool accepted(std::string typed) const {
    return AdvancedKeyword::loadFrom(files_).matches(typed);
  }

  TempFolder folder_;
  // User file first, system file second, matching the later use of files_.user and files_.system.
  SettingFiles files_{folder_.path("config/netvell/netvell.conf"), folder_.path("etc/netvell.conf")};
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(KeywordCommandTest, SetAsksForTheKeywordInForceThenStoresTheHashAndKeepsTheOtherLines) {
  NETVELL_REQUIRE_ROOT();
  folder_.write("etc/netvell.conf", "AllowUserKeyword=true\n");
  folder_.write("config/netvell/netvell.conf", "# mine\nColour=blue\nAdvModeKeyword=old\n");
  // The system file allows user keywords, so the invalid user value "old" is the setting in force,
  // and set refuses before replacing it.
  EXPECT_EQ(run({"set"}, "Harbour 9\n"), 1) << "the user's own broken setting is in force";
  folder_.write("config/netvell/netvell.conf", "# mine\nColour=blue\n");
  // "Pelican" differs from the shipped "pelican" only in case and is refused, so matching is
  // case-sensitive.
  EXPECT_EQ(run({"set"}, "Pelican\nHarbour 9\n"), 1);
  EXPECT_NE(err_.str().find("not the keyword in force"), std::string::npos) << err_.str();
  // The failed set leaves the user file byte for byte as it was.
  EXPECT_EQ(folder_.read("config/netvell/netvell.conf"), "# mine\nColour=blue\n");

  // The third line is never read: set consumes exactly two lines.
  EXPECT_EQ(run({"set"}, "pelican\nHarbour 9\nignored\n"), 0) << err_.str();
  EXPECT_NE(out_.str().find(files_.user), std::string::npos);
  const std::string text = folder_.read("config/netvell/netvell.conf");
  // rfind at position 0 is a prefix test: the existing lines stay in order and the hash line
  // follows them, recording the pbkdf2-sha256 scheme with 600000 rounds.
  EXPECT_EQ(text.rfind("# mine\nColour=blue\nAdvModeKeyword=pbkdf2-sha256$600000$", 0), 0u) << text;
  // Only the hash is stored, never the typed keyword.
  EXPECT_EQ(text.find("Harbour"), std::string::npos);
  EXPECT_TRUE(accepted("Harbour 9"));
  // Once a user keyword is in force, the shipped one no longer opens.
  EXPECT_FALSE(accepted("pelican"));

  EXPECT_EQ(run({"check"}, "Harbour 9\n"), 0);
  EXPECT_NE(out_.str().find("matches"), std::string::npos);
  // A trailing space makes a different keyword; input is not trimmed.
  EXPECT_EQ(run({"check"}, "Harbour 9 \n"), 1);
  EXPECT_NE(out_.str().find("does not match"), std::string::npos);
}

TEST_F(KeywordCommandTest, SystemSetWritesTheSystemFileReadableByAllAndUsersMayNotOverrideIt) {
  NETVELL_REQUIRE_ROOT();
  // A misspelt key makes the whole system file unusable.
  folder_.write("etc/netvell.conf", "AdvModKeyword=typo\n");
  EXPECT_EQ(run({"set", "--system"}, "fleet\n"), 1);
  EXPECT_NE(err_.str().find("line 1: unknown key \"AdvModKeyword\""), std::string::npos) << err_.str();
  // A refused set --system leaves the unparseable file untouched, and check refuses too.
  EXPECT_EQ(folder_.read("etc/netvell.conf"), "AdvModKeyword=typo\n");
  EXPECT_EQ(run({"check"}, "pelican\n"), 1);
  EXPECT_NE(err_.str().find("line 1: unknown key"), std::string::npos) << err_.str();

  std::filesystem::remove(files_.system);
  EXPECT_EQ(run({"set", "--system"}, "fleet\n"), 0) << err_.str();
  struct stat status {};
  ASSERT_EQ(::stat(files_.system.c_str(), &status), 0);
  // The new system file must be 0644 so every user can read it.
  EXPECT_EQ(status.st_mode & 0777, 0644u);
  // set --system writes only the system file.
  EXPECT_FALSE(std::filesystem::exists(files_.user));
  EXPECT_TRUE(accepted("fleet"));

  // The new system file lacks AllowUserKeyword, so a per-user set is refused even with the right
  // current keyword.
  EXPECT_EQ(run({"set"}, "fleet\nmine\n"), 1);
  EXPECT_NE(err_.str().find("per-user keywords are not allowed"), std::string::npos) << err_.str();
  EXPECT_FALSE(std::filesystem::exists(files_.user));
  EXPECT_TRUE(accepted("fleet"));
}

// Under umask 077 the system file's new folder came out 0700 and the command said it worked,
// while every user was refused from then on; and it said so of a folder its own check refuses.
TEST_F(KeywordCommandTest, SystemSetLeavesAFileEveryUserTakesOrSaysWhyNot) {
  NETVELL_REQUIRE_ROOT();
  // One folder deeper, so the command must create etc/netvell itself.
  files_.system = folder_.path("etc/netvell/netvell.conf");
  // The umask is restored right after the run, before any ASSERT could leave the test with 077
  // still set.
  const mode_t saved = ::umask(077);
  const int status = run({"set", "--system"}, "fleet\n");
  ::umask(saved);
  EXPECT_EQ(status, 0) << err_.str();
  struct stat folder {};
  ASSERT_EQ(::stat(folder_.path("etc/netvell").c_str(), &folder), 0);
  // The created folder must come out 0755 despite umask 077.
  EXPECT_EQ(folder.st_mode & 07777, 0755u);
  EXPECT_EQ(systemFileProblemForUsers(files_.system), "");

  const testing::Nobody user = testing::nobody();
  struct Row {
    const char* name;
    std::function<void()> spoil;
    std::string problem;
  };
  const std::string netvellFolder = folder_.path("etc/netvell");
  for (const Row& row : {
           Row{"a folder no user may pass", [&] { ::chmod(netvellFolder.c_str(), 0700); },
               "its folder cannot be searched by other users (mode 0700)"},
           Row{"a folder of another user's",
               [&] { ASSERT_EQ(::chown(netvellFolder.c_str(), user.uid, user.gid), 0); },
               "its folder belongs to user " + std::to_string(user.uid) + ", not root"},
           Row{"a group-writable folder", [&] { ::chmod(netvellFolder.c_str(), 0775); },
               "its folder is writable by its group"},
       }) {
    SCOPED_TRACE(row.name);
    // Each row resets the folder to root-owned 0755 first, since the previous row left it spoiled.
    ASSERT_EQ(::chown(netvellFolder.c_str(), 0, 0), 0);
    ::chmod(netvellFolder.c_str(), 0755);
    row.spoil();
    EXPECT_EQ(run({"set", "--system"}, "fleet\n"), 1);
    // Nothing goes to out: a file users cannot use is not reported as success.
    EXPECT_EQ(out_.str(), "");
    EXPECT_NE(err_.str().find("but users cannot use that file: " + row.problem), std::string::npos)
        << err_.str();
  }
}

TEST_F(KeywordCommandTest, RefusalsChangeNothing) {
  NETVELL_REQUIRE_ROOT();
  folder_.write("etc/netvell.conf", "AllowUserKeyword=true\n");
  folder_.write("config/netvell/netvell.conf", "Colour=blue\n");
  struct Row {
    const char* name;
    std::string input;
    const char* error;
  };
  // "no input" ends before the current keyword; "no new keyword" ends after it. Both give the same
  // message.
  for (const Row& row : {Row{"empty keyword", "pelican\n\n", "must not be empty"},
                         Row{"no input", "", "no keyword was given"},
                         Row{"no new keyword", "pelican\n", "no keyword was given"},
                         Row{"too long", "pelican\n" + std::string(kLongestKeyword + 1, 'x') + "\n",
                             "longer"}}) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(run({"set"}, row.input), 1);
    EXPECT_NE(err_.str().find(row.error), std::string::npos) << err_.str();
    // Every refusal leaves the user file unchanged.
    EXPECT_EQ(folder_.read("config/netvell/netvell.conf"), "Colour=blue\n");
  }
}

TEST_F(KeywordCommandTest, UnusableFilesAreReportedNotOverwritten) {
  NETVELL_REQUIRE_ROOT();
  folder_.write("etc/netvell.conf", "AllowUserKeyword=true\n");
  // A directory in place of the user file cannot be read, and set must not replace it.
  std::filesystem::create_directories(files_.user);
  EXPECT_EQ(run({"set"}, "pelican\nfleet\n"), 1);
  EXPECT_NE(err_.str().find("cannot read"), std::string::npos) << err_.str();
  EXPECT_TRUE(std::filesystem::is_directory(files_.user));

  // With user keywords allowed, an unreadable user file makes check refuse every keyword rather
  // than fall back.
  EXPECT_EQ(run({"check"}, "pelican\n"), 1);
  EXPECT_NE(err_.str().find("every keyword is refused"), std::string::npos) << err_.str();

  // An empty user path stands for a user without a home folder.
  files_.user.clear();
  EXPECT_EQ(run({"set"}, "fleet\n"), 1);
  EXPECT_NE(err_.str().find("no home folder"), std::string::npos) << err_.str();
}

TEST_F(KeywordCommandTest, BadArgumentsGiveStatusTwoAndHelpGivesZero) {
  // No command, an unknown one, an unknown option and an extra argument each give status 2 with
  // the usage text on err.
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{}, {"frob"}, {"set", "--user"}, {"check", "x"}}) {
    SCOPED_TRACE(arguments.empty() ? "none" : arguments.back());
    EXPECT_EQ(run(arguments), 2);
    EXPECT_NE(err_.str().find("Usage:"), std::string::npos);
  }
  EXPECT_EQ(run({"--help"}), 0);
  // The help text shows the stored setting format.
  EXPECT_NE(out_.str().find("AdvModeKeyword=pbkdf2-sha256$"), std::string::npos);
  EXPECT_EQ(run({"set", "--help"}), 0);
  // set --help neither reads input nor writes the user file.
  EXPECT_FALSE(std::filesystem::exists(files_.user));
}

}  // namespace
}  // namespace netvell
