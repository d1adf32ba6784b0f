/*
 * Checks AdvancedKeyword: loading its setting from a user file and a system file with a shipped
 * fallback, exact matching of typed keywords, the form of a salted PBKDF2-SHA256 setting, refusal
 * of every keyword when a setting or file is unusable, and wiping of typed and hashed keyword
 * text.
 */
#include "keyword/advanced_keyword.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <regex>

#include "tests/fakes/as_nobody.h"
#include "tests/unit/keyword/temp_folder.h"

namespace netvell {
namespace {

using testing::TempFolder;

// Files that do not exist: the shipped value applies.
AdvancedKeyword shipped(const TempFolder& folder) {
  // Both paths lie in a fresh temporary folder and are never written, so neither file exists.
  return AdvancedKeyword::loadFrom({folder.path("user.conf"), folder.path("system.conf")});
}

// typed is taken by value, so the wipe that matches performs lands on this copy and not on the
// row's text.
bool accepts(const AdvancedKeyword& keyword, std::string typed) { return keyword.matches(typed); }

// Also taken by value: hashFor empties the string it is given, so only this copy is wiped.
std::string settingFor(std::string keyword) { return AdvancedKeyword::hashFor(keyword); }

TEST(AdvancedKeywordTest, ShippedSettingTakesOnlyTheExactKeyword) {
  TempFolder folder;
  const AdvancedKeyword keyword = shipped(folder);
  EXPECT_EQ(keyword.origin(), "the shipped value");
  EXPECT_EQ(keyword.problem(), "");
  struct Row {
    const char* name;
    const char* typed;
    bool accepted;
  };
  // Matching is exact: a change of case, a surrounding blank, a line feed, a prefix or an
  // extension of the keyword is each refused.
  for (const Row& row : {Row{"exact", "pelican", true}, Row{"capital", "Pelican", false},
                         Row{"all capitals", "PELICAN", false},
                         Row{"leading blank", " pelican", false},
                         Row{"trailing blank", "pelican ", false},
                         Row{"trailing line feed", "pelican\n", false},
                         Row{"cut short", "pelica", false}, Row{"longer", "pelicans", false},
                         Row{"empty", "", false}}) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(accepts(keyword, row.typed), row.accepted);
  }
}

TEST(AdvancedKeywordTest, NewKeywordReplacesTheOldOne) {
  const std::string setting = settingFor("Kestrel 7");
  // A setting is the scheme, an iteration count of 600000, 32 hex digits of salt and 64 of hash,
  // joined by dollar signs.
  EXPECT_TRUE(std::regex_match(setting, std::regex(R"(pbkdf2-sha256\$600000\$[0-9a-f]{32}\$[0-9a-f]{64})")))
      << setting;
  EXPECT_EQ(setting.find("Kestrel"), std::string::npos);
  EXPECT_NE(settingFor("Kestrel 7"), setting) << "each setting has a salt of its own";

  // A well-formed setting built directly from text reports no problem and accepts only its own
  // keyword, case included.
  const AdvancedKeyword keyword(setting);
  EXPECT_EQ(keyword.problem(), "");
  EXPECT_TRUE(accepts(keyword, "Kestrel 7"));
  EXPECT_FALSE(accepts(keyword, "pelican"));
  EXPECT_FALSE(accepts(keyword, "kestrel 7"));
}

TEST(AdvancedKeywordTest, EmptyKeywordCanBeHashedAndThenOnlyEmptyMatches) {
  // An empty keyword hashes like any other, and a single blank does not match it.
  const AdvancedKeyword keyword(settingFor(""));
  EXPECT_TRUE(accepts(keyword, ""));
  EXPECT_FALSE(accepts(keyword, " "));
}

TEST(AdvancedKeywordTest, CorruptSettingsRefuseEveryKeyword) {
  // Every row is a damaged form of a setting for "opensesame": a lenient reader would let
  // that keyword in.
  const std::string good = settingFor("opensesame");
  ASSERT_TRUE(accepts(AdvancedKeyword(good), "opensesame"));
  // The prefix "pbkdf2-sha256$600000$" is 21 characters long, so the salt is the 32 characters
  // after it and the hash begins at 54, past the next dollar sign.
  const std::string salt = good.substr(21, 32);
  const std::string hash = good.substr(54);
  std::string upperHash = hash;
  // The same hash with its hex letters in capitals, for the row showing that capitals are refused.
  for (char& c : upperHash) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Row {
    const char* name;
    std::string text;
  };
  // Each row damages one part: the scheme, the field count, a blank, the count's form or range (it
  // must lie above 99999 and below 2000001, with no leading zero, and an eleven-digit count is
  // refused), the salt's length or digits, or the hash's case or length.
  for (const Row& row : {
           Row{"empty", ""},
           Row{"keyword in the clear", "opensesame"},
           Row{"other scheme", "pbkdf2-sha1$600000$" + salt + "$" + hash},
           Row{"field missing", "pbkdf2-sha256$600000$" + salt},
           Row{"field added", good + "$00"},
           Row{"blank inside", "pbkdf2-sha256$600000 $" + salt + "$" + hash},
           Row{"count not a number", "pbkdf2-sha256$6e5$" + salt + "$" + hash},
           Row{"count with leading zero", "pbkdf2-sha256$0600000$" + salt + "$" + hash},
           Row{"count too small", "pbkdf2-sha256$99999$" + salt + "$" + hash},
           Row{"count too large", "pbkdf2-sha256$2000001$" + salt + "$" + hash},
           Row{"count overflowing", "pbkdf2-sha256$99999999999$" + salt + "$" + hash},
           Row{"salt odd length", "pbkdf2-sha256$600000$" + salt + "0$" + hash},
           Row{"salt too short", "pbkdf2-sha256$600000$" + salt.substr(2) + "$" + hash},
           Row{"salt not hex", "pbkdf2-sha256$600000$" + salt.substr(2) + "zz$" + hash},
           Row{"hash capitals", "pbkdf2-sha256$600000$" + salt + "$" + upperHash},
           Row{"hash cut short", good.substr(0, good.size() - 2)},
           Row{"hash too long", good + "00"},
       }) {
    SCOPED_TRACE(row.name);
    const AdvancedKeyword keyword(row.text);
    // Every problem says that every keyword is refused, and neither the original keyword nor the
    // empty one gets in.
    EXPECT_NE(keyword.problem().find("every keyword is refused"), std::string::npos)
        << keyword.problem();
    EXPECT_FALSE(accepts(keyword, "opensesame"));
    EXPECT_FALSE(accepts(keyword, ""));
  }
}

TEST(AdvancedKeywordTest, SystemFileDecidesAndUsersOnlyWhereItAllowsThem) {
  NETVELL_REQUIRE_ROOT();
  TempFolder folder;
  const SettingFiles files{folder.path("user/netvell.conf"), folder.path("etc/netvell.conf")};
  // The user file is written once here, and only rows with user text replace it. So the first
  // three rows see the user's setting and the last two see a file without one.
  folder.write("user/netvell.conf", "Other=1\nAdvModeKeyword=" + settingFor("user one") + "\n");
  // Blanks around the equals sign are allowed in the system file.
  const std::string system = "AdvModeKeyword = " + settingFor("system one") + "\n";
  struct Row {
    const char* name;
    std::string systemText;
    std::string userText;
    std::string origin;
    const char* accepted;
  };
  // The user's setting counts only when the system file sets AllowUserKeyword to true and the user
  // file holds a setting. Otherwise the system's own setting applies, and without one there, the
  // shipped keyword.
  for (const Row& row : {
           Row{"system keyword", system, "", files.system, "system one"},
           Row{"users not allowed", system + "AllowUserKeyword=false\n", "", files.system,
               "system one"},
           Row{"users allowed", system + "AllowUserKeyword=true\n", "", files.user, "user one"},
           Row{"allowed, user sets none", system + "AllowUserKeyword=true\n", "Other=1\n",
               files.system, "system one"},
           Row{"allowed, nobody sets one", "AllowUserKeyword=true\n", "Other=1\n",
               "the shipped value", "pelican"},
       }) {
    SCOPED_TRACE(row.name);
    folder.write("etc/netvell.conf", row.systemText);
    if (!row.userText.empty()) folder.write("user/netvell.conf", row.userText);
    const AdvancedKeyword keyword = AdvancedKeyword::loadFrom(files);
    EXPECT_EQ(keyword.origin(), row.origin) << keyword.problem();
    for (const char* typed : {"system one", "user one", "pelican"}) {
      EXPECT_EQ(accepts(keyword, typed), std::string(typed) == row.accepted) << typed;
    }
  }
}

TEST(AdvancedKeywordTest, UnusableSettingRefusesRatherThanFallingBack) {
  NETVELL_REQUIRE_ROOT();
  TempFolder folder;
  const SettingFiles files{folder.path("user.conf"), folder.path("system.conf")};
  struct Row {
    const char* name;
    std::function<void()> damage;
    std::string file;
    const char* reason;
  };
  const std::string user = files.user;
  // Damage builds up across rows: the system file left by the corrupt user hash row allows user
  // settings, so the two later rows reach the user file.
  for (const Row& row : {
           // Before, each of these let the user's file or the shipped keyword decide.
           Row{"system file with a misspelt key",
               [&] { folder.write("system.conf", "AdvModKeyword=" + settingFor("pelican") + "\n"); },
               files.system, "line 1: unknown key"},
           Row{"system file without a setting", [&] { folder.write("system.conf", "# none\n"); },
               files.system, "holds no setting"},
           Row{"corrupt system hash",
               [&] { folder.write("system.conf", "AllowUserKeyword=false\nAdvModeKeyword=pbkdf2-sha256$1$2$3\n"); },
               files.system, "line 2: its iteration count"},
           Row{"corrupt user hash",
               [&] {
                 folder.write("system.conf", "AllowUserKeyword=true\n");
                 folder.write("user.conf", "AdvModeKeyword=pbkdf2-sha256$1$2$3\n");
               },
               user, "iteration count"},
           Row{"user sets it twice",
               [&] {
                 folder.write("user.conf", "AdvModeKeyword=" + settingFor("a") +
                                               "\nAdvModeKeyword=" + settingFor("b") + "\n");
               },
               user, "more than once"},
           Row{"unreadable user file",
               [&] {
                 // A directory at the user file's path makes the file unreadable while its name
                 // still exists.
                 std::filesystem::remove(user);
                 std::filesystem::create_directory(user);
               },
               user, "cannot be read"},
       }) {
    SCOPED_TRACE(row.name);
    row.damage();
    const AdvancedKeyword keyword = AdvancedKeyword::loadFrom(files);
    // The origin names the file at fault, the problem names that file and the reason, and even the
    // shipped keyword is refused.
    EXPECT_EQ(keyword.origin(), row.file);
    EXPECT_NE(keyword.problem().find(row.file), std::string::npos) << keyword.problem();
    EXPECT_NE(keyword.problem().find(row.reason), std::string::npos) << keyword.problem();
    EXPECT_FALSE(accepts(keyword, "pelican"));
  }
}

// A system file that is no regular file or is larger than the cap is broken like any other:
// it refuses every keyword, and reading it never waits for a writer.
TEST(AdvancedKeywordTest, SystemFileThatIsAPipeOrTooLargeRefusesEveryKeyword) {
  // Reading a pipe with no writer could block; the load must still return, with a problem that
  // names the path.
  TempFolder folder;
  const SettingFiles pipe{folder.path("user.conf"), folder.path("pipe.conf")};
  const AdvancedKeyword fromPipe =
      testing::readWithoutWriter(pipe.system, [&] { return AdvancedKeyword::loadFrom(pipe); });
  EXPECT_NE(fromPipe.problem().find(pipe.system + " is not usable (the file cannot be read: it is not a regular file)"),
            std::string::npos)
      << fromPipe.problem();
  EXPECT_FALSE(accepts(fromPipe, "pelican"));

  const SettingFiles large{folder.path("user.conf"), folder.path("large.conf")};
  // A sparse file one byte past kLargestSettingFile exceeds the cap without writing its bytes out;
  // the problem gives the cap as 64 KiB.
  ASSERT_TRUE(testing::makeSparseFile(large.system, kLargestSettingFile + 1));
  const AdvancedKeyword fromLarge = AdvancedKeyword::loadFrom(large);
  EXPECT_NE(fromLarge.problem().find("it is larger than 64 KiB"), std::string::npos) << fromLarge.problem();
  EXPECT_FALSE(accepts(fromLarge, "pelican"));
}

// matches must zero the typed text in its own buffer and leave the string empty, for a right
// setting and a corrupt one alike.
TEST(AdvancedKeywordTest, TypedTextIsWipedWhereItWasStored) {
  const AdvancedKeyword right(settingFor("a keyword longer than the short-string buffer"));
  const AdvancedKeyword corrupt("pbkdf2-sha256$0$0$0");
  for (const AdvancedKeyword* keyword : {&right, &corrupt}) {
    for (const char* text : {"a keyword longer than the short-string buffer", "wrong", "pelican"}) {
      SCOPED_TRACE(text);
      std::string typed;
      // Reserving 64 bytes before assigning keeps each text in one buffer of known capacity, which
      // matches must not replace before it zeroes the text.
      typed.reserve(64);
      typed = text;
      const char* storage = typed.data();
      const std::size_t length = typed.size();
      keyword->matches(typed);
      EXPECT_TRUE(typed.empty());
      ASSERT_EQ(typed.data(), storage) << "the text must not move before it is wiped";
      // Every byte of the old text's length reads back as zero.
      EXPECT_EQ(std::string(storage, length), std::string(length, '\0'));
    }
  }

  std::string keyword;
  keyword.reserve(64);
  keyword = "a new keyword for the setting";
  const char* storage = keyword.data();
  const std::size_t length = keyword.size();
  // hashFor also wipes its argument once the setting is made, leaving the caller's string empty
  // and its bytes zeroed.
  EXPECT_FALSE(AdvancedKeyword::hashFor(keyword).empty());
  EXPECT_TRUE(keyword.empty());
  EXPECT_EQ(std::string(storage, length), std::string(length, '\0'));
}

}  // namespace
}  // namespace netvell
