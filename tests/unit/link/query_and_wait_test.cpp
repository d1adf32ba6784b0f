#include "link/query_and_wait.h"

#include <gtest/gtest.h>

#include "tests/unit/commission/answering_link_fixture.h"

// The discovery query and the wait for its answers, on a fake socket layer whose devices
// answer at once.
namespace netvell {
namespace {

using namespace std::chrono_literals;

class QueryAndWaitTest : public commission::AnsweringLinkTest {
 protected:
  QueryAndWaitTest() {
    manager_.setWindow(&queue_);
    manager_.setNicFriendlyName("LAN 1");
    manager_.resolveAdapter(4);
    manager_.takeErrorLog();
  }
  ~QueryAndWaitTest() override {
    manager_.closeSockets();
    manager_.setWindow(nullptr);
  }

  QueryAnswers query(AnswerWait wait, std::stop_token stop = {}) {
    return queryAndWait(manager_, queue_, clock_, wait, stop);
  }
};

TEST_F(QueryAndWaitTest, EveryAnswerInArrivalOrderRepeatsIncluded) {
  const MacId first{0, 0, 0, 0, 0, 1};
  sockets_.answers = {{first, "10.0.1.20"}, {MacId{0, 0, 0, 0, 0, 2}, "169.254.0.9"}, {first, "10.0.1.20"}};
  const QueryAnswers answered = query({50ms, WaitFrom::Pause});
  ASSERT_EQ(answered.outcome, QueryOutcome::Answered) << answered.errorLog;
  ASSERT_EQ(answered.answers.size(), 3u);
  EXPECT_EQ(answered.answers[0].mac, first);
  EXPECT_EQ(answered.answers[1].ipText, "169.254.0.9");
  EXPECT_EQ(answered.answers[2].ipText, "10.0.1.20");
  EXPECT_EQ(answered.answersNotKept, 0u);
}

TEST_F(QueryAndWaitTest, AWaitFromTheQueryCountsThePauseAfterIt) {
  // The pause takes the whole wait and more: nothing is left to wait for, yet the answers
  // that came meanwhile are taken.
  clock_.onSleep([this](std::chrono::milliseconds) { clock_.advance(std::chrono::minutes(10)); });
  sockets_.answers = {{MacId{0, 0, 0, 0, 0, 1}, "10.0.1.20"}};
  const QueryAnswers answered = query({std::chrono::minutes(10), WaitFrom::Query});
  ASSERT_EQ(answered.outcome, QueryOutcome::Answered);
  EXPECT_EQ(answered.answers.size(), 1u);
}

TEST_F(QueryAndWaitTest, ARefusedQueryAndAStopAreOutcomes) {
  fake_.sendResult = -1;
  QueryAnswers answered = query({50ms, WaitFrom::Pause});
  EXPECT_EQ(answered.outcome, QueryOutcome::NotSent);
  EXPECT_EQ(answered.errorLog, "Error broadcasting to the clients\n");

  fake_.sendResult.reset();
  sockets_.answers = {{MacId{0, 0, 0, 0, 0, 1}, "10.0.1.20"}};
  std::stop_source stop;
  // Asked while the query goes out: a long wait ends at once.
  sockets_.afterQuery = [&](int) { stop.request_stop(); };
  answered = query({std::chrono::minutes(10), WaitFrom::Pause}, stop.get_token());
  EXPECT_EQ(answered.outcome, QueryOutcome::Stopped);
  EXPECT_TRUE(answered.answers.empty());
}

TEST(AnswersNotKeptText, SaysHowManyBeyondTheBound) {
  EXPECT_EQ(answersNotKeptText(1), "1 answer beyond 65,536 was not kept; a device that answered late may be missing.");
  EXPECT_EQ(answersNotKeptText(12),
            "12 answers beyond 65,536 were not kept; a device that answered late may be missing.");
}

}  // namespace
}  // namespace netvell
