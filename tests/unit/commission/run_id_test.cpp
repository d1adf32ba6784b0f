#include "commission/run_id.h"

#include <gtest/gtest.h>

#include <regex>

namespace netvell::commission {
namespace {

using std::chrono::sys_days;

TEST(RunId, UtcTimeThenTwentyFourRandomBits) {
  using namespace std::chrono;
  const system_clock::time_point start = sys_days{2026y / December / 17} + 16h + 4min + 9s + 870ms;
  EXPECT_EQ(runIdText(start, 0x123f9a1cu), "20261217T160409Z-3f9a1c");
  EXPECT_EQ(runIdText(sys_days{2027y / January / 2}, 0x5u), "20270102T000000Z-000005");
  // Sorted as text, ids are in the order of their starts.
  EXPECT_LT(runIdText(start, 0xffffffu), runIdText(start + 1s, 0));
}

TEST(RunId, NewIdsAreOfTheContextsTimeAndDiffer) {
  using namespace std::chrono;
  const RunContext context{"ada", "bench", [] { return sys_days{2026y / December / 17} + 16h + 4min + 9s; }};
  const std::string first = newRunId(context);
  EXPECT_TRUE(std::regex_match(first, std::regex("20261217T160409Z-[0-9a-f]{6}"))) << first;
  // One chance in sixteen million that two ids of one second meet.
  EXPECT_NE(first.substr(17), newRunId(context).substr(17));
}

}  // namespace
}  // namespace netvell::commission
