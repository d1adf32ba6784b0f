// Where the history may be kept: root following another user's link at the history's place
// appended to whatever file it led to, and created one where it led nowhere.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "commission/linux_history_file.h"
#include "commission/path_owner.h"
#include "tests/fakes/as_nobody.h"
#include "tests/unit/keyword/temp_folder.h"

namespace netvell::commission {
namespace {

namespace fs = std::filesystem;

// The least an entry needs to be written and read back; every other field keeps its default.
HistoryEntry entry() {
  HistoryEntry entry;
  entry.time = "2026-12-17T08:30:00Z";
  entry.mac = "00-20-4A-12-34-56";
  entry.outcome = "delivered";
  entry.verification = "off";
  return entry;
}

struct Place {
  // Label for SCOPED_TRACE, so a failure says which place was arranged.
  const char* name;
  // Arranges the place of `file` (in the folder's "state/netvell/history.jsonl").
  std::function<void(const testing::TempFolder& temp, const std::string& file)> arrange;
  std::string problem;  // what the refusal says, after the path it names
  const char* named;    // that path, relative to the folder
};

// Each way of writing refuses, names the path at fault and says why; nothing is written.
void expectRefused(const Place& place) {
  SCOPED_TRACE(place.name);
  testing::TempFolder temp;
  const std::string file = temp.path("state/netvell/history.jsonl");
  place.arrange(temp, file);
  // The refusal must contain the full path, a space and the problem. It is searched as a
  // substring, so other text around it is allowed.
  const std::string expected = temp.path(place.named) + " " + place.problem;
  // Each of the three writers is tried on a fresh LinuxHistoryFile. A returned string is its
  // refusal; nullopt would mean it went ahead.
  const std::optional<std::string> appended = LinuxHistoryFile(file).appendEntries({entry()});
  ASSERT_TRUE(appended);
  EXPECT_NE(appended->find(expected), std::string::npos) << *appended;
  const std::optional<std::string> verified =
      LinuxHistoryFile(file).appendVerifications({{"2026-12-17T08:31:00Z", "", "00-20-4A-12-34-56", "confirmed"}});
  ASSERT_TRUE(verified);
  EXPECT_NE(verified->find(expected), std::string::npos) << *verified;
  const std::optional<std::string> checked = LinuxHistoryFile(file).checkWritable();
  ASSERT_TRUE(checked);
  EXPECT_NE(checked->find(expected), std::string::npos) << *checked;
}

void makeFolders(const testing::TempFolder& temp, const std::string& relative) {
  fs::create_directories(temp.path(relative));
}

TEST(HistoryPlace, LinksPipesAndFoldersOthersMayWriteAreRefused) {
  // Builds an arrange step that makes the history's folders and a target file, then puts a
  // symbolic link at the history's place pointing to the named target. For missing, that is a link
  // to nothing.
  const auto linkTo = [](const std::string& target) {
    return [target](const testing::TempFolder& temp, const std::string& file) {
      makeFolders(temp, "state/netvell");
      temp.write("target", "root's own\n");
      fs::create_symlink(temp.path(target), file);
    };
  };
  for (const Place& place : {
           Place{"a link to a file at the history's place", linkTo("target"),
                 "is a symbolic link, which the history does not follow", "state/netvell/history.jsonl"},
           Place{"a link to nowhere", linkTo("missing"), "is a symbolic link, which the history does not follow",
                 "state/netvell/history.jsonl"},
           Place{"a named pipe",
                 [](const testing::TempFolder& temp, const std::string& file) {
                   // A named pipe at the file's place is refused as not a regular file.
                   makeFolders(temp, "state/netvell");
                   ::mkfifo(file.c_str(), 0600);
                 },
                 "is not a regular file", "state/netvell/history.jsonl"},
           Place{"the history's folder is a link",
                 [](const testing::TempFolder& temp, const std::string&) {
                   // Here the history's folder itself is the link, so the refusal names
                   // state/netvell rather than the file.
                   makeFolders(temp, "state");
                   makeFolders(temp, "elsewhere");
                   fs::create_symlink(temp.path("elsewhere"), temp.path("state/netvell"));
                 },
                 "is a symbolic link, which the history does not follow", "state/netvell"},
           Place{"a folder on the way writable by everyone",
                 [](const testing::TempFolder& temp, const std::string&) {
                   // state is writable by everyone with no sticky bit, and the refusal names that
                   // folder even though the history lies two levels below it.
                   makeFolders(temp, "state");
                   ::chmod(temp.path("state").c_str(), 0777);
                 },
                 "is writable by everyone and has no sticky bit", "state"},
           Place{"the history's folder writable by everyone",
                 [](const testing::TempFolder& temp, const std::string&) {
                   makeFolders(temp, "state/netvell");
                   ::chmod(temp.path("state/netvell").c_str(), 0777);
                 },
                 "is writable by everyone and has no sticky bit", "state/netvell"},
           Place{"a link on the way into a folder writable by everyone",
                 [](const testing::TempFolder& temp, const std::string&) {
                   // The path reaches shared only through the link at state, yet the refusal names
                   // shared. Folders are judged along the path the link leads to, not only along
                   // the path as written.
                   makeFolders(temp, "shared/mine");
                   ::chmod(temp.path("shared").c_str(), 0777);
                   fs::create_symlink(temp.path("shared/mine"), temp.path("state"));
                 },
                 "is writable by everyone and has no sticky bit", "shared"},
       }) {
    expectRefused(place);
  }

  // A fresh folder with the same link shows that readHistory refuses it too. It also checks that
  // the target's text is unchanged and that nothing exists at missing.
  testing::TempFolder temp;
  const std::string file = temp.path("state/netvell/history.jsonl");
  linkTo("target")(temp, file);
  EXPECT_EQ(temp.read("target"), "root's own\n") << "the link's target is left as it was";
  EXPECT_FALSE(fs::exists(temp.path("missing")));
  const HistoryFile read = readHistory(file);
  EXPECT_EQ(read.end, HistoryReadEnd::Failed);
  EXPECT_NE(read.detail.find(file + " is a symbolic link"), std::string::npos) << read.detail;
}

TEST(HistoryPlace, WhatAnotherUserOwnsIsRefused) {
  // Giving a path to another user needs chown, so this test runs only as root.
  NETVELL_REQUIRE_ROOT();
  const testing::Nobody user = testing::nobody();
  // Builds an arrange step that creates an empty file or the folders at relative and hands them to
  // the unprivileged user. It fails the test if chown fails.
  const auto givenAway = [user](const char* relative, bool file) {
    return [user, relative, file](const testing::TempFolder& temp, const std::string&) {
      if (file) {
        temp.write(relative, "");
      } else {
        makeFolders(temp, relative);
      }
      ASSERT_EQ(::chown(temp.path(relative).c_str(), user.uid, user.gid), 0);
    };
  };
  // Pieces of the expected texts: the owner's uid, and the effective uid of this process as the
  // one who runs the program.
  const std::string us = "user " + std::to_string(::geteuid()) + " (who runs this program)";
  const std::string them = "belongs to user " + std::to_string(user.uid);
  // A folder on the way may also be root's, so its refusal names both root and the caller. The
  // history's folder and file must belong to the caller alone.
  for (const Place& place : {
           Place{"the history file", givenAway("state/netvell/history.jsonl", true), them + ", not to " + us,
                 "state/netvell/history.jsonl"},
           Place{"the history's folder", givenAway("state/netvell", false), them + ", not to " + us, "state/netvell"},
           Place{"a folder on the way", givenAway("state", false), them + ", neither to root nor to " + us, "state"},
       }) {
    expectRefused(place);
  }

  // Reading refuses a file owned by another user just as writing does, and names its owner.
  testing::TempFolder temp;
  givenAway("history.jsonl", true)(temp, "");
  const HistoryFile read = readHistory(temp.path("history.jsonl"));
  EXPECT_EQ(read.end, HistoryReadEnd::Failed);
  EXPECT_NE(read.detail.find(them), std::string::npos) << read.detail;
}

// Not stricter than needed: shared folders with the sticky bit (like /tmp), root's folders and
// folders that only the caller's own group may write lead to the history.
TEST(HistoryPlace, FoldersOthersCannotChangeLeadToTheHistory) {
  // shared is writable by everyone but sticky, state belongs to the caller and is writable only by
  // the caller's group, and the history is reached through a link. All of this must be accepted.
  testing::TempFolder temp;
  makeFolders(temp, "shared/state");
  ::chmod(temp.path("shared").c_str(), 01777);
  ::chmod(temp.path("shared/state").c_str(), 0770);
  fs::create_symlink(temp.path("shared/state"), temp.path("link"));
  const std::string file = temp.path("link/netvell/history.jsonl");
  // The check passes, then one append reads back as exactly one entry.
  EXPECT_EQ(LinuxHistoryFile(file).checkWritable(), std::nullopt);
  EXPECT_EQ(LinuxHistoryFile(file).appendEntries({entry()}), std::nullopt);
  EXPECT_EQ(readHistory(file).entries.size(), 1u);
}

TEST(HistoryPlace, RulesForWhoMayChangeAPath) {
  // Uid and group id of the caller that the rules are judged for.
  const Caller caller{1000, 1000};
  struct Row {
    const char* name;
    // Mode bits, owner uid and group id, in that order.
    PathStatus status;
    bool way;     // fit as a folder on the way
    bool folder;  // fit as the history's own folder
    bool file;    // fit as the history file
  };
  // Each row gives a path's status and whether it fits as a folder on the way, as the history's
  // folder and as the history file. A folder on the way may be root's, but the history's folder
  // and file must be the caller's. Being writable by a group other than the caller's is fine for
  // the file, but a folder needs the sticky bit for that.
  for (const Row& row : {
           Row{"the caller's, 0700", {0700, 1000, 1000}, true, true, true},
           Row{"root's, 0755", {0755, 0, 0}, true, false, false},
           Row{"another user's, 0755", {0755, 1001, 1001}, false, false, false},
           Row{"root's, writable by everyone", {0777, 0, 0}, false, false, false},
           Row{"root's, writable by everyone, sticky", {01777, 0, 0}, true, false, false},
           Row{"the caller's, writable by the caller's group", {0770, 1000, 1000}, true, true, true},
           Row{"the caller's, writable by another group", {0770, 1000, 100}, false, false, true},
           Row{"the caller's, writable by another group, sticky", {01770, 1000, 100}, true, true, true},
       }) {
    SCOPED_TRACE(row.name);
    // Each check returns a problem text or nothing, so negating it tells whether the path fits.
    EXPECT_EQ(!wayFolderProblem(row.status, caller), row.way);
    EXPECT_EQ(!historyFolderProblem(row.status, caller), row.folder);
    EXPECT_EQ(!historyFileProblem(row.status, caller), row.file);
  }
  // The text names who else may write: everyone for mode 0777, or the owning group's number for a
  // group-writable folder.
  EXPECT_EQ(wayFolderProblem({0777, 0, 0}, caller), "is writable by everyone and has no sticky bit");
  EXPECT_EQ(wayFolderProblem({0775, 0, 100}, caller), "is writable by group 100 and has no sticky bit");
}

}  // namespace
}  // namespace netvell::commission
