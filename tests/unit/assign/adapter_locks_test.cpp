/*
 * Tests the Linux adapter locks end to end. Covered are how an adapter id and network namespace
 * map to a lock file name, and how lines of /proc/locks and /proc status texts are read to find
 * who holds a flock. Also covered are the sentences shown for a busy adapter or an unusable lock
 * file, and LinuxAdapterLocks itself working in a temporary folder. The process tests fork a child
 * to take the lock, so the lock is held by another process, and kill it to show that a dead holder
 * frees the lock. One test needs root and runs part of its work as an unprivileged user.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "assign/linux_adapter_locks.h"
#include "assign/proc_locks.h"
#include "tests/fakes/as_nobody.h"
#include "tests/unit/keyword/temp_folder.h"

namespace netvell::testing {
namespace {

// The namespace number is part of the name, so equal ids in different network namespaces get
// separate files. Bytes other than letters, digits, dot, dash and underscore become %XX in
// uppercase hex, so "../a b" turns into "..%2Fa%20b" and cannot name a path outside the folder. An
// empty id still gives a well-formed name.
TEST(AdapterLockFileName, KeepsNamespacesApartAndEscapesWhatIsNoPlainNameCharacter) {
  struct Row {
    const char* name;
    std::uint64_t space;
    std::string adapterId;
    std::string fileName;
  };
  const Row rows[] = {
      {"plain", 4026531840u, "eth0", "netvell-net4026531840-eth0.lock"},
      {"other_namespace", 4026532001u, "eth0", "netvell-net4026532001-eth0.lock"},
      {"dots_dashes", 7, "br-lan.10_x", "netvell-net7-br-lan.10_x.lock"},
      {"slash_and_blank", 7, "../a b", "netvell-net7-..%2Fa%20b.lock"},
      {"high_bytes", 7, "\xC3\xA9", "netvell-net7-%C3%A9.lock"},
      {"empty", 7, "", "netvell-net7-.lock"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(adapterLockFileName(row.space, row.adapterId), row.fileName);
  }
}

// flockHolderOf reads one /proc/locks line and gives a pid only for a held FLOCK entry on the
// given device and inode. A blocked waiter (marked ->), a POSIX or OFD lock, pid 0 (as a holder in
// another pid namespace shows), a line without an inode, a cut-off line and an empty line all give
// nothing.
TEST(ProcLocks, FindsTheProcessThatHoldsAFlockOnTheFile) {
  // Major 0x00, minor 0x1a, inode 812, which the rows write as 00:1a:812.
  const LockedFile file{0x00, 0x1a, 812};
  struct Row {
    const char* name;
    const char* line;
    std::optional<int> pid;
  };
  const Row rows[] = {
      {"held", "1: FLOCK  ADVISORY  WRITE 4242 00:1a:812 0 EOF", 4242},
      {"shared", "7: FLOCK  ADVISORY  READ 99 00:1a:812 0 EOF\n", 99},
      {"other_inode", "1: FLOCK  ADVISORY  WRITE 4242 00:1a:813 0 EOF", std::nullopt},
      {"other_device", "1: FLOCK  ADVISORY  WRITE 4242 00:1b:812 0 EOF", std::nullopt},
      {"waiting_for_it", "1: -> FLOCK  ADVISORY  WRITE 4243 00:1a:812 0 EOF", std::nullopt},
      {"posix_lock", "2: POSIX  ADVISORY  WRITE 4244 00:1a:812 0 EOF", std::nullopt},
      {"open_file_lock", "3: OFDLCK ADVISORY  WRITE -1 00:1a:812 0 EOF", std::nullopt},
      {"process_of_another_pid_namespace", "4: FLOCK  ADVISORY  WRITE 0 00:1a:812 0 EOF", std::nullopt},
      {"no_inode", "5: FLOCK  ADVISORY  WRITE 12 <none>:0 0 EOF", std::nullopt},
      {"cut_short", "6: FLOCK  ADVISORY  WRITE 12", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(flockHolderOf(row.line, file), row.pid);
  }
  // Device numbers are hexadecimal.
  EXPECT_EQ(flockHolderOf("1: FLOCK  ADVISORY  WRITE 77 fd:10:5 0 EOF", LockedFile{0xfd, 0x10, 5}), 77);
}

// realUidOf takes the first number of the Uid: line, which is the real uid; the numbers after it
// are the effective, saved and filesystem uids. A missing Uid line, a non-numeric value or an
// empty text gives nothing.
TEST(ProcLocks, RealUidOfAStatusText) {
  EXPECT_EQ(realUidOf("Name:\tx\nUmask:\t0022\nUid:\t1001\t0\t0\t0\nGid:\t5\t5\t5\t5\n"), 1001u);
  EXPECT_EQ(realUidOf("Name:\tx\nGid:\t5\t5\t5\t5\n"), std::nullopt);
  EXPECT_EQ(realUidOf("Uid:\tabc\t0\n"), std::nullopt);
  EXPECT_EQ(realUidOf(""), std::nullopt);
}

// Each missing fact drops its part of the sentence. With no holder, only a retry is advised.
// Without an account name, the uid stands in for the user. Without a command name, only the
// process number is named, and the user becomes "its user".
TEST(AdapterLockTexts, BusyAdapterNamesItsHolderAndWhatToDo) {
  struct Row {
    const char* name;
    std::optional<LockHolder> holder;
    std::string text;
  };
  const Row rows[] = {
      {"unknown", std::nullopt,
       "The network adapter LAN 1 (eth1) is in use by another program. Please try again when it has finished."},
      {"everything", LockHolder{4242, "netvell-cli", Account{1001, "alice"}},
       "The network adapter LAN 1 (eth1) is in use by another program: netvell-cli, process 4242 of user alice. "
       "Ask alice to let it finish, or end process 4242, then try again."},
      {"account_without_name", LockHolder{4242, "netvell-cli", Account{1001, ""}},
       "The network adapter LAN 1 (eth1) is in use by another program: netvell-cli, process 4242 of uid 1001. "
       "Ask its user (uid 1001) to let it finish, or end process 4242, then try again."},
      {"process_hidden", LockHolder{4242, "", std::nullopt},
       "The network adapter LAN 1 (eth1) is in use by another program: process 4242. "
       "Ask its user to let it finish, or end process 4242, then try again."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(AdapterBusyText("LAN 1", "eth1", row.holder), row.text);
  }
}

// LockFileFault carries the failed step, the path, the system error text, the kind of file found,
// the owner and the mode, in that order. Modes are printed as three octal digits (000, 755). Open
// and type faults ask for the file to be deleted. A lock-step fault suggests a retry first, and
// leaves out the owner and mode when they are unknown.
TEST(AdapterLockTexts, LockFileThatCannotServeIsNamedWithTheReasonAndWhatToDo) {
  using Step = LockFileFault::Step;
  struct Row {
    const char* name;
    LockFileFault fault;
    std::string text;
  };
  const Row rows[] = {
      {"mode_000", {Step::Open, "/run/lock/x.lock", "Permission denied", "", Account{1001, "mallory"}, 0},
       "its lock file /run/lock/x.lock cannot be opened (Permission denied); it belongs to user mallory and has "
       "mode 000. Ask mallory or an administrator to delete it (Netvell makes a new one), then try again."},
      {"folder", {Step::Type, "/run/lock/x.lock", "", "a folder", Account{1001, ""}, 0755},
       "its lock file /run/lock/x.lock is a folder, not a regular file; it belongs to uid 1001 and has mode 755. "
       "Ask its owner (uid 1001) or an administrator to delete it (Netvell makes a new one), then try again."},
      {"lock_refused", {Step::Lock, "/run/lock/x.lock", "No locks available", "", std::nullopt, std::nullopt},
       "its lock file /run/lock/x.lock cannot be locked (No locks available). Try again; should it stay so, ask "
       "its owner or an administrator to delete it (Netvell makes a new one)."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(lockFileFaultText(row.fault), row.text);
  }
}

// Each test gets its own temporary folder, and LinuxAdapterLocks is given that folder to create
// its lock files in.
class LinuxAdapterLocksTest : public ::testing::Test {
 protected:
  // The lock file of `adapterId` for this process's namespace.
  std::string lockFile(const std::string& adapterId) const {
    // The namespace number is the inode of this thread's network-namespace file, so the path
    // matches the one LinuxAdapterLocks names in its details for this process.
    struct stat space {};
    EXPECT_EQ(::stat("/proc/thread-self/ns/net", &space), 0);
    return folder.path(adapterLockFileName(space.st_ino, adapterId));
  }

  TempFolder folder;
  LinuxAdapterLocks locks{folder.path()};
};

// flock locks belong to an open file description, so a second tryLock in this same process, which
// opens the file anew, is refused just as another program would be. Another adapter's file is
// independent.
TEST_F(LinuxAdapterLocksTest, SecondHolderMeetsTheLockUntilTheFirstReleasesIt) {
  AdapterLockResult first = locks.tryLock("eth0");
  ASSERT_EQ(first.outcome, AdapterLockOutcome::Taken) << first.detail;
  EXPECT_TRUE(first.lock.held());

  // Another open of the file, as another program's, is refused; another adapter is not.
  EXPECT_EQ(locks.tryLock("eth0").outcome, AdapterLockOutcome::Busy);
  AdapterLockResult other = locks.tryLock("eth1");
  EXPECT_EQ(other.outcome, AdapterLockOutcome::Taken);

  // Moved (into a worker, say) it stays held; released, it is free again.
  AdapterLock moved = std::move(first.lock);
  EXPECT_EQ(locks.tryLock("eth0").outcome, AdapterLockOutcome::Busy);
  moved.release();
  EXPECT_EQ(locks.tryLock("eth0").outcome, AdapterLockOutcome::Taken);

  struct stat file {};
  ASSERT_EQ(::stat(lockFile("eth0").c_str(), &file), 0);
  EXPECT_EQ(file.st_mode & 0777, 0644u) << "others must be able to open it to take the lock";
}

// The child takes the lock and then sleeps in pause(). The pipe byte makes the parent wait until
// the child has tried, so the Busy check cannot run first. After SIGKILL and waitpid the child's
// descriptors are closed by the kernel, which frees its flock.
TEST_F(LinuxAdapterLocksTest, LockOfAProcessThatDiedIsFree) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    AdapterLockResult held = locks.tryLock("eth0");
    const char taken = held.outcome == AdapterLockOutcome::Taken ? 'y' : 'n';
    [[maybe_unused]] const ssize_t written = ::write(ready[1], &taken, 1);
    ::pause();
    ::_exit(0);
  }
  char taken = 0;
  ASSERT_EQ(::read(ready[0], &taken, 1), 1);
  EXPECT_EQ(taken, 'y');
  EXPECT_EQ(locks.tryLock("eth0").outcome, AdapterLockOutcome::Busy);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  EXPECT_EQ(locks.tryLock("eth0").outcome, AdapterLockOutcome::Taken);
}

// The child names itself with prctl so the holder's command name is known. The parent asks for the
// lock while the child still holds it, then kills and reaps the child before any assertion, so a
// failing ASSERT cannot leave the child paused.
TEST_F(LinuxAdapterLocksTest, BusyLockNamesTheProcessThatHoldsItAndItsUser) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::prctl(PR_SET_NAME, "lock-holder");
    AdapterLockResult held = locks.tryLock("eth0");
    const char taken = held.outcome == AdapterLockOutcome::Taken ? 'y' : 'n';
    [[maybe_unused]] const ssize_t written = ::write(ready[1], &taken, 1);
    ::pause();
    ::_exit(0);
  }
  char taken = 0;
  ASSERT_EQ(::read(ready[0], &taken, 1), 1);
  EXPECT_EQ(taken, 'y');

  const AdapterLockResult busy = locks.tryLock("eth0");
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);

  EXPECT_EQ(busy.outcome, AdapterLockOutcome::Busy);
  const passwd* account = ::getpwuid(::getuid());
  ASSERT_NE(account, nullptr);
  // Parent and child run as the same user, so the expected account is the caller's own uid and
  // passwd name.
  EXPECT_EQ(busy.holder, (LockHolder{child, "lock-holder", Account{::getuid(), account->pw_name}}));
}

TEST_F(LinuxAdapterLocksTest, LockFileLeftWithMode000IsNamedWithItsOwnerAndMode) {
  // Root creates the lock file and sets it to mode 000. An unprivileged tryLock must then fail to
  // open it and report root as the owner and 000 as the mode.
  NETVELL_REQUIRE_ROOT();
  // As in /run/lock: anyone may create files, only the owner may remove them. Root leaves
  // one that nobody else can open.
  ASSERT_EQ(::chmod(folder.path().c_str(), 01777), 0);
  const std::string path = lockFile("eth0");
  // folder.write takes a path relative to the folder, so the folder prefix and its slash are cut
  // off.
  folder.write(path.substr(folder.path().size() + 1), "");
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);

  // A fresh LinuxAdapterLocks is built inside the callback so every file operation runs as the
  // unprivileged user. The outcome and the detail are folded into the one string runAsNobody
  // returns.
  const std::string detail = runAsNobody({}, [&] {
    const AdapterLockResult result = LinuxAdapterLocks(folder.path()).tryLock("eth0");
    return (result.outcome == AdapterLockOutcome::Failed ? "failed: " : "not failed: ") + result.detail;
  });
  EXPECT_EQ(detail, "failed: its lock file " + path +
                        " cannot be opened (Permission denied); it belongs to user root and has mode 000. Ask "
                        "root or an administrator to delete it (Netvell makes a new one), then try again.");
}

// A symbolic link, a named pipe or a folder at the lock path must each fail with its kind named.
// The link must not be followed, and its error text is the one given for a link that is refused.
// Opening the pipe must not block waiting for a writer. The link's target must stay as it was.
TEST_F(LinuxAdapterLocksTest, PlantedLinkFifoOrFolderIsRefusedWithoutFollowingOrBlocking) {
  const std::string target = folder.path("target");
  folder.write("target", "keep me");
  struct Row {
    const char* name;
    std::function<void(const std::string& path)> plant;
    std::string says;
  };
  const Row rows[] = {
      {"symlink", [&](const std::string& path) { std::filesystem::create_symlink(target, path); },
       " is a symbolic link, not a regular file (Too many levels of symbolic links); it belongs to user "},
      {"fifo", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); },
       " is a named pipe, not a regular file; it belongs to user "},
      {"folder", [](const std::string& path) { std::filesystem::create_directory(path); },
       " is a folder, not a regular file; it belongs to user "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A distinct adapter id per row keeps the planted files apart in the one folder.
    const std::string adapterId = std::string("planted-") + row.name;
    row.plant(lockFile(adapterId));
    const AdapterLockResult result = locks.tryLock(adapterId);
    EXPECT_EQ(result.outcome, AdapterLockOutcome::Failed);
    EXPECT_NE(result.detail.find("its lock file " + lockFile(adapterId) + row.says), std::string::npos)
        << result.detail;
  }
  // The target still holding its text shows the link was neither followed nor truncated.
  EXPECT_EQ(folder.read("target"), "keep me");
}

// Without the folder no lock file can be created. The detail must include the folder followed by a
// slash, the start of the lock file's path, and no lock may be held.
TEST(LinuxAdapterLocks, MissingFolderIsAFailureThatSaysWhere) {
  LinuxAdapterLocks locks("/nonexistent-netvell-folder");
  const AdapterLockResult result = locks.tryLock("eth0");
  EXPECT_EQ(result.outcome, AdapterLockOutcome::Failed);
  EXPECT_NE(result.detail.find("/nonexistent-netvell-folder/"), std::string::npos) << result.detail;
  EXPECT_FALSE(result.lock.held());
}

}  // namespace
}  // namespace netvell::testing
