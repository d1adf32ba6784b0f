/*
 * Checks WaitingAdapterLocks, which wraps another adapter-lock source. When the adapter is held by
 * another program, it writes one line to err saying so and retries across clock sleeps for at most
 * kPatience before reporting Busy. A failure from the inner source is returned at once, with no
 * waiting and no message. FakeClock records each sleep and can run an action after a given number
 * of them, so the waits cost no real time.
 */
#include "tools/cli/waiting_adapter_locks.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/fakes/fake_adapter_locks.h"
#include "tests/fakes/fake_clock.h"

namespace netvell::cli {
namespace {

using namespace std::chrono_literals;
using netvell::testing::FakeAdapterLocks;
using netvell::testing::FakeClock;

// waited is the sum of all the sleeps; saysItWaits tells whether the waiting line is expected on
// err.
struct LockCase {
  const char* name;
  bool heldElsewhere;
  int releaseAfter;  // the other program lets the adapter go after this sleep; 0: never
  AdapterLockOutcome outcome;
  std::chrono::milliseconds waited;
  bool saysItWaits;
};

TEST(WaitingAdapterLocks, WaitsABoundedTimeForABusyAdapterAndSaysSo) {
  const LockCase rows[] = {
      {"free", false, 0, AdapterLockOutcome::Taken, 0ms, false},
      {"released_during_the_wait", true, 7, AdapterLockOutcome::Taken, 700ms, true},
      {"busy_throughout", true, 0, AdapterLockOutcome::Busy, WaitingAdapterLocks::kPatience, true},
  };
  for (const LockCase& row : rows) {
    SCOPED_TRACE(row.name);
    FakeAdapterLocks inner;
    if (row.heldElsewhere) inner.holdElsewhere("eth1");
    FakeClock clock;
    if (row.releaseAfter != 0) clock.afterSleep(row.releaseAfter, [&inner] { inner.releaseOther("eth1"); });
    std::ostringstream err;
    WaitingAdapterLocks locks(inner, clock, err);

    const AdapterLockResult result = locks.tryLock("eth1");
    EXPECT_EQ(result.outcome, row.outcome);
    // The returned lock holds the adapter only when the outcome is Taken.
    EXPECT_EQ(result.lock.held(), row.outcome == AdapterLockOutcome::Taken);
    std::chrono::milliseconds waited{0};
    for (const auto sleep : clock.sleeps()) waited += sleep;
    EXPECT_EQ(waited, row.waited);
    EXPECT_EQ(err.str(), row.saysItWaits ? "netvell-cli: network adapter eth1 is in use by "
                                           "another program; waiting up to 5 s\n"
                                         : "");
  }
}

TEST(WaitingAdapterLocks, SaysWhoHoldsTheAdapterWithItsNameMadeHarmless) {
  FakeAdapterLocks inner;
  // The holder's process name contains an escape sequence, and it comes with a pid and an account.
  inner.holdElsewhere("eth1", LockHolder{4242, "evil\x1b]0;x", Account{1001, "alice"}});
  FakeClock clock;
  std::ostringstream err;
  WaitingAdapterLocks locks(inner, clock, err);
  const AdapterLockResult result = locks.tryLock("eth1");
  EXPECT_EQ(result.outcome, AdapterLockOutcome::Busy);
  EXPECT_EQ(result.holder->pid, 4242);
  // When the holder is known, the line adds the process name with ESC written out as text, the
  // process id and the user name.
  EXPECT_EQ(err.str(),
            "netvell-cli: network adapter eth1 is in use by another program (evil\\x1b]0;x, process 4242 of user "
            "alice); waiting up to 5 s\n");
}

TEST(WaitingAdapterLocks, FailureIsNotWaitedFor) {
  FakeAdapterLocks inner;
  inner.failure = "no lock folder";
  FakeClock clock;
  std::ostringstream err;
  WaitingAdapterLocks locks(inner, clock, err);
  // A failure from the inner source passes its detail through unchanged; there are no sleeps and
  // nothing is written to err.
  const AdapterLockResult result = locks.tryLock("eth1");
  EXPECT_EQ(result.outcome, AdapterLockOutcome::Failed);
  EXPECT_EQ(result.detail, "no lock folder");
  EXPECT_TRUE(clock.sleeps().empty());
  EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace netvell::cli
