/*
 * Checks PlanTable, which prints one table line per plan row to one stream and keeps a
 * status-count progress line on another. A row is printed only once it reaches one of the statuses
 * given to the constructor, and only after every row before it has been printed, so output always
 * follows plan order. finish prints any rows still waiting with their last status, or pending if
 * they never got one, then a blank line and a summary with the elapsed time. Either stream may be
 * null.
 */
#include "tools/cli/plan_table.h"

#include <gtest/gtest.h>

#include <chrono>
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

TEST(PlanTableTest, RowsArePrintedInPlanOrderOnceTheRowsBeforeThemAreSettledThenASummary) {
  const std::vector<PlanRow> rows = {row(2, "door", "10.0.0.50"), row(3, "a-long-label", "10.0.0.51"),
                                     row(4, "gate", "10.0.0.52")};
  std::ostringstream out;
  std::ostringstream progress;
  // The last argument lists the statuses that settle a row. Written is not among them, which is
  // why the update at 146 prints nothing.
  PlanTable table(&out, &progress, rows, {RowStatus::Confirmed, RowStatus::NotFound});
  table.heading();
  const std::string heading =
      "LINE   LABEL         MAC-ID             FOUND AT         NEW IP           STATUS                DETAIL\n";
  // An update carries the status, the address the device was found at, a third member left empty
  // here, and the detail text.
  table.update(0, {RowStatus::Ready, "10.0.0.20", {}, ""});
  table.update(1, {RowStatus::NotFound, {}, {}, "no device with this MAC-ID answered the query"});
  // Row 1 is already settled, but row 0 ahead of it is only Written, so neither line may be
  // printed yet.
  table.update(0, {RowStatus::Written, "10.0.0.20", {}, ""});
  EXPECT_EQ(out.str(), heading) << "a settled row waits for the unsettled one before it";
  // Confirming row 0 releases row 0 and the waiting row 1 in a single update.
  table.update(0, {RowStatus::Confirmed, "10.0.0.20", {}, ""});
  const std::string firstTwo =
      heading +
      "2      door          00-20-4A-00-00-02  10.0.0.20        10.0.0.50        confirmed\n"
      "3      a-long-label  00-20-4A-00-00-03  -                10.0.0.51        not-found             no device with "
      "this MAC-ID answered the query\n";
  EXPECT_EQ(out.str(), firstTwo);
  // 7093 ms is shown with one decimal as 7.1 s. Row 4 was never updated, so it prints as pending
  // with a dash under FOUND AT.
  table.finish(std::chrono::milliseconds(7093));
  EXPECT_EQ(out.str(), firstTwo +
                           "4      gate          00-20-4A-00-00-04  -                10.0.0.52        pending\n"
                           "\n"
                           "3 rows in 7.1 s: 1 pending, 1 not-found, 1 confirmed\n")
      << "the row never reached, then the summary";
  // The progress line counts by status and is cleared at the end.
  EXPECT_NE(progress.str().find("pending 1, not-found 1, confirmed 1"), std::string::npos) << progress.str();
  // The progress stream ends with a carriage return and an erase-line sequence, leaving the
  // terminal line blank.
  EXPECT_EQ(progress.str().substr(progress.str().size() - 4), "\r\033[K");
}

// Text from the plan file and from details is printed with ESC and CR written out as \x1b and \r.
// Column widths follow the written-out text, so the label column widens to fit it.
TEST(PlanTableTest, CellsAndDetailsFromOutsideAreShownNotObeyed) {
  const std::vector<PlanRow> rows = {row(2, "door\x1b[2J", "10.0.0.50\r")};
  std::ostringstream out;
  // A null progress stream means only the table is written.
  PlanTable table(&out, nullptr, rows, {RowStatus::Invalid});
  table.heading();
  table.update(0, {RowStatus::Invalid, {}, {}, "\"\x1b]0;owned\x07\" is not an address"});
  const std::string printed = out.str();
  EXPECT_EQ(printed.find('\x1b'), std::string::npos) << printed;
  EXPECT_EQ(printed.find('\r'), std::string::npos) << printed;
  EXPECT_NE(printed.find("\n2      door\\x1b[2J  00-20-4A-00-00-02  -                10.0.0.50\\r      "
                         "invalid               \"\\x1b]0;owned\\x07\" is not an address\n"),
            std::string::npos)
      << "the label column as wide as the shown label: " << printed;
}

TEST(PlanTableTest, WithoutATableOnlyTheProgressIsShown) {
  const std::vector<PlanRow> rows = {row(2, "door", "10.0.0.50")};
  std::ostringstream progress;
  PlanTable table(nullptr, &progress, rows, {RowStatus::Ready});
  table.heading();
  table.update(0, {RowStatus::Pending, "10.0.0.20", {}, "checking the address"});
  table.update(0, {RowStatus::Ready, "10.0.0.20", {}, ""});
  table.finish(std::chrono::milliseconds(5));
  // With no table stream, each update redraws the progress line after a \r\033[K. A Pending row
  // with a detail shows as checking, Ready as ready, and finish leaves one final clear.
  EXPECT_EQ(progress.str(), "\r\033[Kchecking 1 addresses\r\033[Kready 1\r\033[K");
}

}  // namespace
}  // namespace netvell::cli
