/*
 * Checks SequenceChecker: the first thread to call calledOnValidSequence owns it, detach hands
 * ownership to the next thread that asks, and a copy starts with no owner. The NETVELL_ macros put
 * a checker in a struct; builds without NDEBUG stop on a call from a second thread, while NDEBUG
 * builds keep no member and check nothing.
 */
#include "link/net/sequence_checker.h"

#include <gtest/gtest.h>

#include <thread>

namespace netvell {
namespace {

// Asks on a fresh thread and joins before returning, so the answer is written before it is read.
bool askedFromAnotherThread(const SequenceChecker& checker) {
  bool valid = true;
  std::jthread([&] { valid = checker.calledOnValidSequence(); }).join();
  return valid;
}

TEST(SequenceChecker, TheFirstThreadToAskBindsItUntilDetached) {
  SequenceChecker checker;
  EXPECT_TRUE(checker.calledOnValidSequence());
  EXPECT_TRUE(checker.calledOnValidSequence());
  EXPECT_FALSE(askedFromAnotherThread(checker));

  // Handed on: the next thread to ask is the right one, and this one no longer is.
  checker.detach();
  std::jthread([&] {
    EXPECT_TRUE(checker.calledOnValidSequence());
    EXPECT_TRUE(checker.calledOnValidSequence());
  }).join();
  EXPECT_FALSE(checker.calledOnValidSequence());
}

TEST(SequenceChecker, ACopyStartsUnbound) {
  SequenceChecker checker;
  EXPECT_TRUE(checker.calledOnValidSequence());
  // The copy has never been asked, so the other thread becomes its owner, while the original stays
  // bound to this thread.
  const SequenceChecker copy = checker;
  EXPECT_FALSE(askedFromAnotherThread(checker));
  EXPECT_TRUE(askedFromAnotherThread(copy));
}

struct Guarded {
  void use() const { NETVELL_CHECK_SEQUENCE(sequence_); }
  NETVELL_SEQUENCE_CHECKER(sequence_);
};

#if defined(NDEBUG)
TEST(SequenceChecker, ReleaseBuildsCheckNothing) {
  const Guarded guarded;
  guarded.use();
  std::jthread([&] { guarded.use(); }).join();
  EXPECT_EQ(sizeof(Guarded), 1u) << "no member is left";
}
#else
TEST(SequenceCheckerDeathTest, DebugBuildsStopAtACallFromASecondThread) {
  // The threadsafe style runs the dying statement in a freshly started process, which the test
  // needs as it starts a thread of its own.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const Guarded guarded;
  guarded.use();
  guarded.use();
  EXPECT_DEATH(std::jthread([&] { guarded.use(); }).join(), "called from a second thread");
}
#endif

}  // namespace
}  // namespace netvell
