#include "keyword/system_setting.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace netvell {
namespace {

TEST(SystemSettingTest, EveryLineMustBeAKnownSettingWrittenOnce) {
  struct Row {
    const char* name;
    const char* text;
    bool usable;
    int line;          // of the problem, or of AdvModeKeyword when usable
    const char* what;  // part of the problem, or the keyword's value when usable
    bool allow;
  };
  for (const Row& row : {
           Row{"keyword only", "# site\n\nAdvModeKeyword = h1 \n", true, 3, "h1", false},
           Row{"users allowed", "AllowUserKeyword=true\r\n", true, 0, "", true},
           Row{"users refused", "AllowUserKeyword=false\nAdvModeKeyword=h\n", true, 2, "h", false},
           Row{"empty", "", false, 0, "holds no setting", false},
           Row{"comments only", "# AdvModeKeyword=h\n; x\n", false, 0, "holds no setting", false},
           Row{"misspelt key", "AdvModeKeyword=h\nAllowUserKeywords=true\n", false, 2,
               "unknown key \"AllowUserKeywords\"", false},
           Row{"other case", "advmodekeyword=h\n", false, 1, "unknown key", false},
           Row{"no equals sign", "AdvModeKeyword=h\nAllowUserKeyword\n", false, 2,
               "not of the form Key=Value", false},
           Row{"keyword twice", "AdvModeKeyword=h\n\nAdvModeKeyword=h\n", false, 3,
               "set again (first on line 1)", false},
           Row{"allow twice", "AllowUserKeyword=false\nAllowUserKeyword=true\n", false, 2,
               "set again", false},
           Row{"allow not a truth value", "AllowUserKeyword=yes\n", false, 1,
               "must be true or false, not \"yes\"", false},
           Row{"allow with capitals", "AllowUserKeyword=True\n", false, 1, "true or false", false},
       }) {
    SCOPED_TRACE(row.name);
    const SystemSettingRead read = parseSystemSetting(row.text);
    ASSERT_EQ(read.usable, row.usable) << read.problem.reason;
    if (row.usable) {
      EXPECT_EQ(read.setting.keywordLine, row.line);
      EXPECT_EQ(read.setting.keyword, row.what);
      EXPECT_EQ(read.setting.allowUserKeyword, row.allow);
    } else {
      EXPECT_EQ(read.problem.line, row.line);
      EXPECT_NE(read.problem.reason.find(row.what), std::string::npos) << read.problem.reason;
    }
  }
}

TEST(SystemSettingTest, OnlyRootMayBeAbleToChangeTheFileOrItsFolder) {
  struct Row {
    const char* name;
    Ownership file;
    Ownership folder;
    const char* problem;  // empty: usable
  };
  for (const Row& row : {
           Row{"root's, 0644 in 0755", {0, S_IFREG | 0644}, {0, S_IFDIR | 0755}, ""},
           Row{"root's, 0600 in 0700", {0, S_IFREG | 0600}, {0, S_IFDIR | 0700}, ""},
           Row{"a user's", {1000, S_IFREG | 0644}, {0, S_IFDIR | 0755},
               "the file belongs to user 1000, not root"},
           Row{"group-writable", {0, S_IFREG | 0664}, {0, S_IFDIR | 0755},
               "the file is writable by its group"},
           Row{"world-writable", {0, S_IFREG | 0646}, {0, S_IFDIR | 0755},
               "the file is writable by everyone"},
           Row{"in a user's folder", {0, S_IFREG | 0644}, {1000, S_IFDIR | 0755},
               "its folder belongs to user 1000, not root"},
           Row{"in a sticky shared folder", {0, S_IFREG | 0644}, {0, S_IFDIR | S_ISVTX | 0777},
               "its folder is writable by everyone"},
       }) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(writableByOthers(row.file, row.folder), row.problem);
  }
}

TEST(SystemSettingTest, EveryUserMustBeAbleToReadTheFile) {
  struct Row {
    const char* name;
    Ownership file;
    Ownership folder;
    const char* problem;  // empty: readable
  };
  for (const Row& row : {
           Row{"0644 in 0755", {0, S_IFREG | 0644}, {0, S_IFDIR | 0755}, ""},
           Row{"0444 in a folder others may only search", {0, S_IFREG | 0444}, {0, S_IFDIR | 0711}, ""},
           Row{"0600", {0, S_IFREG | 0600}, {0, S_IFDIR | 0755},
               "the file cannot be read by other users (mode 0600)"},
           Row{"0640", {0, S_IFREG | 0640}, {0, S_IFDIR | 0755},
               "the file cannot be read by other users (mode 0640)"},
           Row{"in a 0700 folder", {0, S_IFREG | 0644}, {0, S_IFDIR | 0700},
               "its folder cannot be searched by other users (mode 0700)"},
           Row{"in a 0754 folder", {0, S_IFREG | 0644}, {0, S_IFDIR | 0754},
               "its folder cannot be searched by other users (mode 0754)"},
       }) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(unreadableByUsers(row.file, row.folder), row.problem);
  }
}

}  // namespace
}  // namespace netvell
