#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "assign/linux_adapter_locks.h"
#include "tests/unit/keyword/temp_folder.h"

namespace netvell::testing {
namespace {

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

class LinuxAdapterLocksTest : public ::testing::Test {
 protected:
  // The lock file of `adapterId` for this process's namespace.
  std::string lockFile(const std::string& adapterId) const {
    struct stat space {};
    EXPECT_EQ(::stat("/proc/thread-self/ns/net", &space), 0);
    return folder.path(adapterLockFileName(space.st_ino, adapterId));
  }

  TempFolder folder;
  LinuxAdapterLocks locks{folder.path()};
};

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

TEST_F(LinuxAdapterLocksTest, PlantedLinkFifoOrFolderIsRefusedWithoutFollowingOrBlocking) {
  const std::string target = folder.path("target");
  folder.write("target", "keep me");
  struct Row {
    const char* name;
    std::function<void(const std::string& path)> plant;
  };
  const Row rows[] = {
      {"symlink", [&](const std::string& path) { std::filesystem::create_symlink(target, path); }},
      {"fifo", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
      {"folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string adapterId = std::string("planted-") + row.name;
    row.plant(lockFile(adapterId));
    const AdapterLockResult result = locks.tryLock(adapterId);
    EXPECT_EQ(result.outcome, AdapterLockOutcome::Failed);
    EXPECT_NE(result.detail.find(lockFile(adapterId)), std::string::npos) << result.detail;
  }
  EXPECT_EQ(folder.read("target"), "keep me");
}

TEST(LinuxAdapterLocks, MissingFolderIsAFailureThatSaysWhere) {
  LinuxAdapterLocks locks("/nonexistent-netvell-folder");
  const AdapterLockResult result = locks.tryLock("eth0");
  EXPECT_EQ(result.outcome, AdapterLockOutcome::Failed);
  EXPECT_NE(result.detail.find("/nonexistent-netvell-folder/"), std::string::npos) << result.detail;
  EXPECT_FALSE(result.lock.held());
}

}  // namespace
}  // namespace netvell::testing
