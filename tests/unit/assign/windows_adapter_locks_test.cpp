/*
 * Checks the per-adapter lock files in a folder of their own. A second tryLock on a held adapter
 * gets Busy until the first result's lock is released. A folder standing at the lock file's path
 * gives Failed with a reason. Adapter names are escaped into file names.
 */
#include "assign/windows_adapter_locks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace netvell {
namespace {

// A folder of its own for the lock files of one test, removed after it.
class LockFolder {
 public:
  LockFolder() {
    std::random_device random;
    // create_directory returns false when the name exists already, so a clash draws a new random
    // name rather than sharing another folder.
    do {
      path_ = std::filesystem::temp_directory_path() / ("netvell-locks-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(path_));
  }
  ~LockFolder() { std::filesystem::remove_all(path_); }
  std::string text() const { return path_.string(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

TEST(WindowsAdapterLocks, OneHolderAtATimeUntilItsLockIsReleased) {
  LockFolder folder;
  WindowsAdapterLocks locks(folder.text());
  AdapterLockResult first = locks.tryLock("{4D36E972-E325-11CE-BFC1-08002BE10318}");
  ASSERT_EQ(first.outcome, AdapterLockOutcome::Taken) << first.detail;
  EXPECT_TRUE(first.lock.held());

  const AdapterLockResult second = locks.tryLock("{4D36E972-E325-11CE-BFC1-08002BE10318}");
  EXPECT_EQ(second.outcome, AdapterLockOutcome::Busy);
  EXPECT_FALSE(second.holder.has_value()) << "Windows does not say who holds it";
  EXPECT_EQ(locks.tryLock("{0000}").outcome, AdapterLockOutcome::Taken) << "another adapter is free";

  first.lock.release();
  EXPECT_EQ(locks.tryLock("{4D36E972-E325-11CE-BFC1-08002BE10318}").outcome, AdapterLockOutcome::Taken);
}

TEST(WindowsAdapterLocks, AFolderAtTheLocksPlaceIsSaidAsNoRegularFile) {
  LockFolder folder;
  std::filesystem::create_directory(folder.path() / windowsAdapterLockFileName("eth0"));
  const AdapterLockResult result = WindowsAdapterLocks(folder.text()).tryLock("eth0");
  EXPECT_EQ(result.outcome, AdapterLockOutcome::Failed);
  EXPECT_NE(result.detail.find("is a folder, not a regular file"), std::string::npos) << result.detail;
}

TEST(WindowsAdapterLocks, NamesKeepOnlyCharactersAFileNameTakes) {
  EXPECT_EQ(windowsAdapterLockFileName("{AB-12_cd}"), "{AB-12_cd}.lock");
  // Each character a file name cannot take becomes % and its two hex digits (backslash 5C, colon
  // 3A, asterisk 2A, slash 2F, space 20); braces, dash and underscore stay as they are.
  EXPECT_EQ(windowsAdapterLockFileName("a\\b:c*d/ e"), "a%5Cb%3Ac%2Ad%2F%20e.lock");
}

}  // namespace
}  // namespace netvell
