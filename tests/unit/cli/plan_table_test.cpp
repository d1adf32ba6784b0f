#include "tools/cli/plan_table.h"

#include <gtest/gtest.h>

#include <sstream>

namespace netvell::cli {
namespace {

using commission::PlanRow;
using commission::RowOutcome;
using commission::RowStatus;

PlanRow row(int line, std::string label, std::string ip) {
  PlanRow planned;
  planned.line = line;
  planned.cells = {std::move(label), "Velmar K-3320-11", "00-20-4A-00-00-0" + std::to_string(line),
                   std::move(ip), "255.255.255.0", "10.0.0.1"};
  return planned;
}

TEST(PlanTableTest, RowsArePrintedWhenSettledAndTheRestAtTheEndInPlanOrder) {
  const std::vector<PlanRow> rows = {row(2, "door", "10.0.0.50"), row(3, "a-long-label", "10.0.0.51"),
                                     row(4, "gate", "10.0.0.52")};
  std::ostringstream out;
  std::ostringstream progress;
  PlanTable table(&out, &progress, rows, {RowStatus::Confirmed, RowStatus::NotFound});
  table.heading();
  table.update(0, {RowStatus::Ready, "10.0.0.20", {}, ""});
  table.update(1, {RowStatus::NotFound, {}, {}, "no device with this MAC-ID answered the query"});
  table.update(0, {RowStatus::Written, "10.0.0.20", {}, ""});
  EXPECT_EQ(out.str(),
            "LINE   LABEL         MAC-ID             FOUND AT         NEW IP           STATUS                DETAIL\n"
            "3      a-long-label  00-20-4A-00-00-03  -                10.0.0.51        not-found             no device with this MAC-ID answered the query\n");
  table.update(0, {RowStatus::Confirmed, "10.0.0.20", {}, ""});
  table.finish();
  const std::string printed = out.str();
  const auto door = printed.find("\n2      door");
  const auto gate = printed.find("\n4      gate");
  ASSERT_NE(door, std::string::npos) << printed;
  ASSERT_NE(gate, std::string::npos) << printed;
  EXPECT_LT(door, gate);
  EXPECT_NE(printed.find("10.0.0.20        10.0.0.50        confirmed\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find("pending\n"), std::string::npos) << "a row never reached: " << printed;
  // The progress line counts by status and is cleared at the end.
  EXPECT_NE(progress.str().find("pending 1, not-found 1, confirmed 1"), std::string::npos) << progress.str();
  EXPECT_EQ(progress.str().substr(progress.str().size() - 4), "\r\033[K");
}

TEST(PlanTableTest, WithoutATableOnlyTheProgressIsShown) {
  const std::vector<PlanRow> rows = {row(2, "door", "10.0.0.50")};
  std::ostringstream progress;
  PlanTable table(nullptr, &progress, rows, {RowStatus::Ready});
  table.heading();
  table.update(0, {RowStatus::Ready, "10.0.0.20", {}, ""});
  table.finish();
  EXPECT_EQ(progress.str(), "\r\033[Kready 1\r\033[K");
}

}  // namespace
}  // namespace netvell::cli
