/*
 * Checks how the plan sheet's rows order under a column sort, the case-blind natural comparison of
 * text containing numbers, and the status filters' names and matching.
 */
#include "frontend/sheet_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace netvell::frontend {
namespace {

using commission::PlanCells;
using commission::PlanColumn;
using commission::RowOutcome;
using commission::RowStatus;

// The rows' order when sorted up by `column`, as labels.
std::vector<std::string> sortedLabels(const PlanSheet& sheet, PlanColumn column) {
  // Sorts row indexes with sortsBefore as the comparator and reads each row's label in the
  // resulting order; the blank row's label is the empty string.
  std::vector<std::size_t> order(sheet.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return sortsBefore(sheet, a, b, column); });
  std::vector<std::string> labels;
  for (const std::size_t row : order) labels.push_back(sheet.cells()[row].label);
  return labels;
}

TEST(SheetOrder, ColumnsSortByTheirValuesWithEmptyCellsLast) {
  PlanSheet sheet;
  // The MAC-IDs differ in letter case, and hall's MAC-ID and address are not valid values, yet
  // both still sort ahead of the blank row.
  sheet.setRows({{"door 10", "", "00-20-4A-00-00-0A", "10.1.2.9", "", ""},
                 {"Door 2", "", "00-20-4a-00-00-02", "10.1.2.10", "", ""},
                 {"", "", "", "", "", ""},
                 {"hall", "", "not a mac", "10.1.2.x", "", ""}});
  // Row index 2, the blank one, gets no outcome here and stays pending.
  ASSERT_TRUE(sheet.setOutcome(0, {RowStatus::NotSeen, {}, {}, ""}));
  ASSERT_TRUE(sheet.setOutcome(1, {RowStatus::Confirmed, {}, {}, ""}));
  ASSERT_TRUE(sheet.setOutcome(3, {RowStatus::Ready, {}, {}, ""}));

  struct Row {
    PlanColumn column;
    std::vector<std::string> labels;
  };
  // Labels compare naturally and ignore case, so Door 2 leads door 10. In the status case, hall's
  // Ready, Door 2's Confirmed and door 10's NotSeen appear in the statuses' own order.
  const Row rows[] = {
      {PlanColumn::Label, {"Door 2", "door 10", "hall", ""}},
      {PlanColumn::Ip, {"door 10", "Door 2", "hall", ""}},   // 10.1.2.9 before 10.1.2.10; no address after
      {PlanColumn::Mac, {"Door 2", "door 10", "hall", ""}},  // by value, whatever the case
      {PlanColumn::Status, {"hall", "Door 2", "door 10", ""}},  // in the order of the statuses; pending last
      {PlanColumn::Gateway, {"door 10", "Door 2", "", "hall"}},  // all empty: the rows' own order
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(commission::planColumnName(row.column));
    EXPECT_EQ(sortedLabels(sheet, row.column), row.labels);
  }
}

TEST(SheetOrder, NaturalOrderReadsNumbersByValueAndIgnoresCase) {
  // Digit runs compare by value, and 2 is less than 10, so "door 2" comes first whatever its case.
  EXPECT_TRUE(naturalLess("door 2", "Door 10"));
  EXPECT_FALSE(naturalLess("Door 10", "door 2"));
  EXPECT_TRUE(naturalLess("a", "B"));
  // A prefix sorts before the longer text.
  EXPECT_TRUE(naturalLess("ab", "abc"));
  // Leading zeros do not change a number's value, so x007 and x7 are equal and neither is less; x7
  // comes before x08 because 7 is less than 8.
  EXPECT_FALSE(naturalLess("x007", "x7")) << "equal values";
  EXPECT_FALSE(naturalLess("x7", "x007"));
  EXPECT_TRUE(naturalLess("x7", "x08"));
}

TEST(SheetOrder, TheStatusFilterShowsAllTheUnfinishedOrOneStatus) {
  const std::vector<StatusFilter> filters = statusFilters();
  // Two grouped filters, All statuses and Not confirmed, come first, followed by single statuses
  // from pending to not-seen.
  ASSERT_EQ(filters.size(), 14u);
  EXPECT_EQ(statusFilterName(filters[0]), "All statuses");
  EXPECT_EQ(statusFilterName(filters[1]), "Not confirmed");
  EXPECT_EQ(statusFilterName(filters[2]), "pending");
  EXPECT_EQ(statusFilterName(filters.back()), "not-seen");
  const RowOutcome confirmed{RowStatus::Confirmed, {}, {}, ""};
  const RowOutcome inPlace{RowStatus::InPlace, {}, {}, ""};
  const RowOutcome notSeen{RowStatus::NotSeen, {}, {}, ""};
  EXPECT_TRUE(passesFilter(filters[0], confirmed));
  EXPECT_FALSE(passesFilter(filters[1], confirmed));
  // Not confirmed excludes InPlace as well as Confirmed.
  EXPECT_FALSE(passesFilter(filters[1], inPlace));
  EXPECT_TRUE(passesFilter(filters[1], notSeen));
  EXPECT_TRUE(passesFilter(filters.back(), notSeen));
  EXPECT_FALSE(passesFilter(filters.back(), confirmed));
}

}  // namespace
}  // namespace netvell::frontend
