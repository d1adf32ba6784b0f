/*
 * Checks the two ownership rules on a setting file and the folder it sits in. Each rule returns an
 * empty string when the pair passes, and otherwise the reason as text. writableByOthers asks that
 * root owns both and that neither group nor others may write. unreadableByUsers asks that others
 * may read the file and search its folder.
 */
#include "keyword/posix_ownership.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace netvell {
namespace {

TEST(PosixOwnershipTest, OnlyRootMayBeAbleToChangeTheFileOrItsFolder) {
  struct Row {
    const char* name;
    Ownership file;
    Ownership folder;
    const char* problem;  // empty: usable
  };
  for (const Row& row : {
           // Each Ownership is a user id and a full st_mode, file-type bits included.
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

TEST(PosixOwnershipTest, EveryUserMustBeAbleToReadTheFile) {
  struct Row {
    const char* name;
    Ownership file;
    Ownership folder;
    const char* problem;  // empty: readable
  };
  for (const Row& row : {
           // A folder only needs the others' search bit, so 0711 passes, while 0754 lacks it and
           // fails. Only the permission bits appear in the reason, not S_IFDIR.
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
