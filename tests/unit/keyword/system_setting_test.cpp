/*
 * Tests parseSystemSetting, which accepts the system file only when every line that is not blank
 * or a comment is Key=Value with AdvModeKeyword or AllowUserKeyword, each at most once.
 * AllowUserKeyword must be exactly true or false in lower case. A file with no setting at all is
 * refused. It then tests systemFileOf, which turns a read FileText into Usable, Refused or Absent.
 */
#include "keyword/system_setting.h"

#include <gtest/gtest.h>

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
           // Line counts start at 1 and include blank and comment lines, so the keyword on the
           // third line reports 3. When no AdvModeKeyword line exists, keywordLine is 0 and the
           // keyword is empty.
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
      // Only part of the reason is checked, so its exact wording may change without breaking these
      // rows.
      EXPECT_NE(read.problem.reason.find(row.what), std::string::npos) << read.problem.reason;
    }
  }
}

TEST(SystemSettingTest, AFileOthersCouldChangeIsRefusedOrPassedOverAsTheSystemSays) {
  FileText file;
  file.state = FileState::Read;
  file.text = "AdvModeKeyword=h\n";
  const SystemFile usable = systemFileOf(file);
  EXPECT_EQ(usable.state, SystemFileState::Usable);
  EXPECT_EQ(usable.setting.keyword, "h");

  // Any non-empty writableByOthers text refuses the file and becomes the reason as it stands.
  file.writableByOthers = "the file may be changed by Users";
  const SystemFile refused = systemFileOf(file);
  EXPECT_EQ(refused.state, SystemFileState::Refused);
  EXPECT_EQ(refused.reason, "the file may be changed by Users");

  // PassedOver is set while writableByOthers is still set, and it wins. The file counts as absent,
  // and its keyword line is not used.
  file.untrusted = UntrustedFile::PassedOver;
  const SystemFile passedOver = systemFileOf(file);
  EXPECT_EQ(passedOver.state, SystemFileState::Absent);
  EXPECT_EQ(passedOver.setting.keywordLine, 0);
}

}  // namespace
}  // namespace netvell
