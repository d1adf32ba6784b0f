#include "tools/cli/stop_on_signals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace netvell::cli {
namespace {

bool stopsWithin(const std::stop_token& token, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!token.stop_requested() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return token.stop_requested();
}

void ignoreSignal(int) {}

// Each signal that would end a run asks it to stop instead, and the handlers that were there
// before come back afterwards.
TEST(StopOnSignals, TheFirstSignalAsksTheRunToStopAndTheOldHandlersComeBack) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    struct sigaction before {};
    before.sa_handler = ignoreSignal;
    sigemptyset(&before.sa_mask);
    struct sigaction saved {};
    ASSERT_EQ(sigaction(signal, &before, &saved), 0);
    {
      std::stop_source source;
      const StopOnSignals stopOnSignals(source);
      EXPECT_FALSE(stopsWithin(source.get_token(), std::chrono::milliseconds(50)));
      ASSERT_EQ(raise(signal), 0);
      EXPECT_TRUE(stopsWithin(source.get_token(), std::chrono::seconds(5)));
    }
    struct sigaction after {};
    ASSERT_EQ(sigaction(signal, &saved, &after), 0);
    EXPECT_EQ(after.sa_handler, ignoreSignal);
  }
}

// Two Ctrl+C in quick succession while records go out: the second waits for the release, then
// ends the process by its own signal; outside a hold it ends the process at once.
TEST(StopOnSignalsDeathTest, ASecondSignalWaitsWhileHeldAndEndsTheProcessOnRelease) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::stop_source source;
        StopOnSignals stopOnSignals(source);
        stopOnSignals.hold();
        raise(SIGINT);
        raise(SIGINT);
        std::fputs("still writing\n", stderr);
        stopOnSignals.release();
        std::fputs("after the release\n", stderr);
        std::exit(0);
      },
      ::testing::KilledBySignal(SIGINT), "still writing\n$");
  EXPECT_EXIT(
      {
        std::stop_source source;
        const StopOnSignals stopOnSignals(source);
        raise(SIGTERM);
        raise(SIGTERM);
        std::fputs("not ended\n", stderr);
        std::exit(0);
      },
      ::testing::KilledBySignal(SIGTERM), "");
}

}  // namespace
}  // namespace netvell::cli
