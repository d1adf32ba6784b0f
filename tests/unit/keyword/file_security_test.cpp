/*
 * Table-driven checks of two rules on Windows-style file security. fileWritableByOthers must
 * accept a file and its folder only when Administrators or SYSTEM owns them and no other trustee
 * is granted a right that changes them. fileUnreadableByUsers must accept a file only when Users
 * may read it. Each row starts from defaultFile or defaultFolder and changes one thing, by adding
 * an entry through with(), assigning the owner or clearing the list, so the expected message pins
 * which difference is reported.
 */
#include "keyword/file_security.h"

#include <gtest/gtest.h>

namespace netvell {
namespace {

using namespace access;

constexpr std::uint32_t kFullControl = 0x001F01FF;  // FILE_ALL_ACCESS
constexpr std::uint32_t kReadAndRun = 0x001200A9;   // FILE_GENERIC_READ | FILE_EXECUTE
constexpr std::uint32_t kModify = 0x001301BF;       // read, write, run and delete

// Builds an Allow entry with an empty name. With inheritOnly set, the grant applies only to
// children, and the rows expect both checks to ignore it on the object itself.
AccessEntry allow(Trustee trustee, std::uint32_t mask, bool inheritOnly = false) {
  return {trustee, {}, AccessKind::Allow, mask, inheritOnly};
}
AccessEntry deny(Trustee trustee, std::uint32_t mask) { return {trustee, {}, AccessKind::Deny, mask, false}; }

// As an administrator's file and folder under %ProgramData% get them by default.
FileSecurity defaultFile() {
  // Owner Administrators with an empty ownerName. The "as installed" rows require both checks to
  // accept these three grants unchanged.
  return {Trustee::Administrators, {},
          std::vector<AccessEntry>{allow(Trustee::System, kFullControl), allow(Trustee::Administrators, kFullControl),
                                   allow(Trustee::Users, kReadAndRun)}};
}
// Users hold write and append data on the folder itself, and CREATOR OWNER holds an inherit-only
// generic-all grant. The "as installed" row shows the folder check accepts both, while DeleteChild
// or WriteDac for Users is reported.
FileSecurity defaultFolder() {
  return {Trustee::Administrators, {},
          std::vector<AccessEntry>{allow(Trustee::System, kFullControl), allow(Trustee::Administrators, kFullControl),
                                   allow(Trustee::CreatorOwner, kGenericAll, true), allow(Trustee::Users, kReadAndRun),
                                   allow(Trustee::Users, kWriteData | kAppendData)}};
}

// Takes the security by value, so each row gets its own copy. It dereferences entries, so the list
// must still be present, not reset.
FileSecurity with(FileSecurity security, AccessEntry entry) {
  security.entries->push_back(std::move(entry));
  return security;
}

TEST(FileSecurityTest, OnlyTheAdministratorsMayChangeTheFileOrRemoveIt) {
  FileSecurity byUser = defaultFile();
  // With owner Other, the message quotes ownerName ("belongs to PC\\ann"). folderByUser has no
  // name and gets "another account" instead.
  byUser.owner = Trustee::Other;
  byUser.ownerName = "PC\\ann";
  FileSecurity bySystem = defaultFile();
  bySystem.owner = Trustee::System;
  FileSecurity byInstaller = defaultFile();
  // TrustedInstaller may hold full control (third row) yet is refused as owner.
  byInstaller.owner = Trustee::TrustedInstaller;
  FileSecurity folderByUser = defaultFolder();
  folderByUser.owner = Trustee::Other;
  FileSecurity noList = defaultFile();
  // Clearing the list, rather than emptying it, is reported as letting everyone change the file.
  noList.entries.reset();
  // An Other trustee is reported by its name, as "changed by PC\\ann".
  AccessEntry named = allow(Trustee::Other, kModify);
  named.name = "PC\\ann";
  struct Row {
    const char* name;
    FileSecurity file;
    FileSecurity folder;
    const char* problem;  // empty: honoured
  };
  for (const Row& row : {
           Row{"as installed", defaultFile(), defaultFolder(), ""},
           Row{"owned by SYSTEM", bySystem, defaultFolder(), ""},
           Row{"TrustedInstaller may write", with(defaultFile(), allow(Trustee::TrustedInstaller, kFullControl)),
               defaultFolder(), ""},
           Row{"owned by a user", byUser, defaultFolder(), "the file belongs to PC\\ann, not Administrators or SYSTEM"},
           Row{"owned by TrustedInstaller", byInstaller, defaultFolder(),
               "the file belongs to TrustedInstaller, not Administrators or SYSTEM"},
           Row{"no access list", noList, defaultFolder(), "the file has no access list, so everyone may change it"},
           Row{"a user may modify it", with(defaultFile(), named), defaultFolder(), "the file may be changed by PC\\ann"},
           Row{"Users may append", with(defaultFile(), allow(Trustee::Users, kAppendData)), defaultFolder(),
               "the file may be changed by Users"},
           Row{"Everyone may write generically", with(defaultFile(), allow(Trustee::Everyone, kGenericWrite)),
               defaultFolder(), "the file may be changed by Everyone"},
           Row{"Authenticated Users may delete it", with(defaultFile(), allow(Trustee::AuthenticatedUsers, kDelete)),
               defaultFolder(), "the file may be changed by Authenticated Users"},
           Row{"Users may change its rights", with(defaultFile(), allow(Trustee::Users, kWriteDac)), defaultFolder(),
               "the file may be changed by Users"},
           Row{"Users may take it over", with(defaultFile(), allow(Trustee::Users, kWriteOwner)), defaultFolder(),
               "the file may be changed by Users"},
           Row{"a denial does not count", with(defaultFile(), deny(Trustee::Users, kWriteData)), defaultFolder(), ""},
           Row{"an inherit-only grant does not count", with(defaultFile(), allow(Trustee::Users, kGenericAll, true)),
               defaultFolder(), ""},
           Row{"folder owned by a user", defaultFile(), folderByUser,
               "its folder belongs to another account, not Administrators or SYSTEM"},
           Row{"Users may delete in the folder", defaultFile(), with(defaultFolder(), allow(Trustee::Users, kDeleteChild)),
               "its folder may be changed by Users"},
           Row{"Everyone has the folder", defaultFile(), with(defaultFolder(), allow(Trustee::Everyone, kGenericAll)),
               "its folder may be changed by Everyone"},
           Row{"Users may change the folder's rights", defaultFile(),
               with(defaultFolder(), allow(Trustee::Users, kWriteDac)), "its folder may be changed by Users"},
       }) {
    // SCOPED_TRACE labels each failure with the row, since all rows share one EXPECT.
    SCOPED_TRACE(row.name);
    // The folder column is checked too: a bad folder gives "its folder ..." even when the file is
    // as installed.
    EXPECT_EQ(fileWritableByOthers(row.file, row.folder), row.problem);
  }
}

// Read access may come from Everyone, which counts for Users. A missing grant and an explicit
// denial give different wording: "cannot be read" versus "may not be read".
TEST(FileSecurityTest, EveryUserMustBeAbleToReadTheFile) {
  // Grants nothing to Users, so it fails until a row adds a read grant that is not inherit-only.
  FileSecurity adminsOnly{Trustee::Administrators, {},
                          std::vector<AccessEntry>{allow(Trustee::Administrators, kFullControl)}};
  struct Row {
    const char* name;
    FileSecurity file;
    const char* problem;
  };
  for (const Row& row : {
           Row{"as installed", defaultFile(), ""},
           Row{"Everyone reads", with(adminsOnly, allow(Trustee::Everyone, kGenericRead)), ""},
           Row{"administrators only", adminsOnly, "the file cannot be read by Users"},
           Row{"inherit-only read", with(adminsOnly, allow(Trustee::Users, kReadAndRun, true)),
               "the file cannot be read by Users"},
           Row{"Users denied", with(defaultFile(), deny(Trustee::Users, kReadData)), "the file may not be read by Users"},
       }) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(fileUnreadableByUsers(row.file), row.problem);
  }
}

}  // namespace
}  // namespace netvell
