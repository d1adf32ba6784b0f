/*
 * Tests where the user and system setting files live, how one key is found and replaced in their
 * text, and how they are read and written on disk. findSetting and withSetting work on text alone.
 * readSettingFile and writeSettingFile handle the files: the permissions of each scope, refusing
 * anything but a regular file up to kLargestSettingFile, and leaving no extra file behind. Disk
 * tests run inside a TempFolder, which is removed with its contents when the test ends.
 */
#include "keyword/linux_setting_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/unit/keyword/temp_folder.h"

namespace netvell {
namespace {

using testing::TempFolder;

TEST(SettingFileTest, UserFileFollowsTheBaseDirectoryRules) {
  struct Row {
    const char* name;
    const char* xdg;
    const char* home;
    const char* user;
  };
  for (const Row& row : {
           // XDG_CONFIG_HOME is used only when it is set and absolute. Empty, relative or unset,
           // it falls back to HOME plus ".config". With no HOME either, the user path is empty,
           // while the system path never changes.
           Row{"xdg set", "/cfg", "/home/ann", "/cfg/netvell/netvell.conf"},
           Row{"xdg empty", "", "/home/ann", "/home/ann/.config/netvell/netvell.conf"},
           Row{"xdg relative", "cfg", "/home/ann", "/home/ann/.config/netvell/netvell.conf"},
           Row{"xdg unset", nullptr, "/home/ann", "/home/ann/.config/netvell/netvell.conf"},
           Row{"no home", nullptr, nullptr, ""},
       }) {
    SCOPED_TRACE(row.name);
    const SettingFiles files = settingFilesFor(row.xdg, row.home);
    EXPECT_EQ(files.user, row.user);
    EXPECT_EQ(files.system, "/etc/netvell/netvell.conf");
  }
}

TEST(SettingFileTest, FindsTheKeyLine) {
  struct Row {
    const char* name;
    const char* text;
    KeyLines lines;
    const char* value;
  };
  for (const Row& row : {
           // Key names match exactly, case included. A line whose first non-blank byte is # or ;
           // is a comment. Blanks around the key and the value are trimmed, and a CR before the
           // line feed is dropped. The value keeps any later '=' signs.
           Row{"empty file", "", KeyLines::Absent, ""},
           Row{"other keys", "A=1\nAdvModeKeywords=2\nadvmodekeyword=3\n", KeyLines::Absent, ""},
           Row{"comments", "#AdvModeKeyword=1\n ; AdvModeKeyword=2\n", KeyLines::Absent, ""},
           Row{"plain", "A=1\nAdvModeKeyword=x$y\nB=2", KeyLines::Once, "x$y"},
           Row{"blanks and CRLF", "  AdvModeKeyword \t=  x=y  \r\n", KeyLines::Once, "x=y"},
           Row{"no line feed at the end", "AdvModeKeyword=x", KeyLines::Once, "x"},
           Row{"empty value", "AdvModeKeyword=\n", KeyLines::Once, ""},
           Row{"twice", "AdvModeKeyword=x\nAdvModeKeyword=x\n", KeyLines::Repeated, ""},
       }) {
    SCOPED_TRACE(row.name);
    const KeySearch search = findSetting(row.text, "AdvModeKeyword");
    EXPECT_EQ(search.lines, row.lines);
    EXPECT_EQ(search.value, row.value);
  }
}

TEST(SettingFileTest, SettingAKeyKeepsEveryOtherLine) {
  struct Row {
    const char* name;
    const char* before;
    const char* after;
  };
  for (const Row& row : {
           // The first line for the key is rewritten in place as "K=new" and any later ones are
           // removed. With no such line, "K=new" is appended, after a line feed when the text
           // lacks one at its end. Every other line, CRLF and comments included, comes out byte
           // for byte.
           Row{"empty", "", "K=new\n"},
           Row{"appended", "# mine\nA = 1\r\n\nB=2", "# mine\nA = 1\r\n\nB=2\nK=new\n"},
           Row{"replaced in place", "A=1\n K = old\nB=2\n", "A=1\nK=new\nB=2\n"},
           Row{"later ones dropped", "K=old\nA=1\nK=older\n", "K=new\nA=1\n"},
           Row{"comment kept", "#K=old\n", "#K=old\nK=new\n"},
       }) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(withSetting(row.before, "K", "new"), row.after);
  }
}

TEST(SettingFileTest, WritesInOneStepWithTheScopesPermissions) {
  TempFolder folder;
  const std::string user = folder.path("home/.config/netvell/netvell.conf");
  const std::string system = folder.path("etc/netvell/netvell.conf");
  // A path that does not exist yet reads as Absent, not Unreadable.
  EXPECT_EQ(readSettingFile(user).state, FileState::Absent);

  // An empty return means success. The user write must also create home/.config/netvell, and the
  // system write etc/netvell.
  ASSERT_EQ(writeSettingFile(user, "A=1\n", FileScope::User), "");
  ASSERT_EQ(writeSettingFile(system, "B=2\n", FileScope::System), "");
  ASSERT_EQ(writeSettingFile(user, "A=3\n", FileScope::User), "");

  const FileText read = readSettingFile(user);
  EXPECT_EQ(read.state, FileState::Read);
  EXPECT_EQ(read.text, "A=3\n");
  struct stat status {};
  ASSERT_EQ(::stat(user.c_str(), &status), 0);
  // Scope decides the mode: a user file is 0600 in a 0700 folder, a system file 0644.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(folder.path("home/.config/netvell").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(system.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u);
  // After three writes, two of them to the same user file, the folder holds only netvell.conf.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path("home/.config/netvell")),
                          std::filesystem::directory_iterator()),
            1)
      << "no temporary file is left behind";
}

TEST(SettingFileTest, FolderInPlaceOfTheFileIsUnreadableAndNotReplaced) {
  TempFolder folder;
  // A folder at the file's path must be reported as unreadable, and the write must fail without
  // removing the folder.
  std::filesystem::create_directories(folder.path("netvell.conf"));
  const FileText read = readSettingFile(folder.path("netvell.conf"));
  EXPECT_EQ(read.state, FileState::Unreadable);
  EXPECT_FALSE(read.error.empty());
  EXPECT_NE(writeSettingFile(folder.path("netvell.conf"), "A=1\n", FileScope::User), "");
  EXPECT_TRUE(std::filesystem::is_directory(folder.path("netvell.conf")));
}

// A named pipe at the system file's place hung every program that read the keyword.
TEST(SettingFileTest, OnlyARegularFileUpToTheCapIsRead) {
  TempFolder folder;
  // A reader that opened the pipe and waited would hang. readWithoutWriter turns that into a test
  // failure.
  const FileText pipe = testing::readWithoutWriter(folder.path("pipe.conf"),
                                                   [&] { return readSettingFile(folder.path("pipe.conf")); });
  EXPECT_EQ(pipe.state, FileState::Unreadable);
  EXPECT_EQ(pipe.error, "it is not a regular file");

  // A sparse file of kLargestSettingFile + 1 bytes takes no disk room and is one byte over the
  // cap.
  ASSERT_TRUE(testing::makeSparseFile(folder.path("large.conf"), kLargestSettingFile + 1));
  const FileText large = readSettingFile(folder.path("large.conf"));
  EXPECT_EQ(large.state, FileState::Unreadable);
  EXPECT_EQ(large.error, "it is larger than 64 KiB");

  // Exactly at the cap is still read.
  ASSERT_TRUE(testing::makeSparseFile(folder.path("full.conf"), kLargestSettingFile));
  EXPECT_EQ(readSettingFile(folder.path("full.conf")).state, FileState::Read);
}

// Under umask 077 the system file's folder came out 0700, which no user can pass.
TEST(SettingFileTest, FoldersAndFilesGetTheScopesPermissionsWhateverTheUmask) {
  TempFolder folder;
  // umask 0777 would strip every permission bit, so the modes checked below can only come from
  // writeSettingFile setting them outright.
  const mode_t saved = ::umask(0777);
  const std::string problemUser = writeSettingFile(folder.path("home/netvell/netvell.conf"), "A=1\n", FileScope::User);
  const std::string problemSystem = writeSettingFile(folder.path("etc/netvell/netvell.conf"), "B=2\n", FileScope::System);
  ::umask(saved);
  // The umask is restored above before these ASSERTs, because a failing ASSERT returns from the
  // test at once.
  ASSERT_EQ(problemUser, "");
  ASSERT_EQ(problemSystem, "");
  struct Row {
    const char* path;
    mode_t mode;
  };
  for (const Row& row : {Row{"home", 0700}, Row{"home/netvell", 0700}, Row{"home/netvell/netvell.conf", 0600},
                         Row{"etc", 0755}, Row{"etc/netvell", 0755}, Row{"etc/netvell/netvell.conf", 0644}}) {
    SCOPED_TRACE(row.path);
    struct stat status {};
    ASSERT_EQ(::stat(folder.path(row.path).c_str(), &status), 0);
    // Masking with 07777 rather than 0777 also catches a stray setuid, setgid or sticky bit.
    EXPECT_EQ(status.st_mode & 07777, row.mode);
  }
}

}  // namespace
}  // namespace netvell
