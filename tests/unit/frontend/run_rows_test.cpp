/*
 * Checks rowsToRun, which picks table rows for an all, selected or failed run, and runPlan, which
 * builds a plan from those rows or returns a refusal text.
 */
#include "frontend/run_rows.h"

#include <gtest/gtest.h>

namespace netvell::frontend {
namespace {

using commission::PlanCells;
using commission::RowOutcome;
using commission::RowStatus;

PlanCells row(int host, const char* model = "Velmar K-3320-11") {
  const std::string last = std::to_string(host);
  return {"door " + last, model, "00-20-4A-00-00-" + std::string(host < 10 ? "0" : "") + last, "10.1.2." + std::to_string(100 + host),
          "255.255.255.0", "10.1.2.1"};
}

TEST(RunRows, AllSelectedOrThoseNotYetConfirmedNorInPlace) {
  const std::vector<RowOutcome> outcomes = {{RowStatus::Confirmed, {}, {}, ""}, {RowStatus::NotSeen, {}, {}, ""},
                                            {RowStatus::InPlace, {}, {}, ""},   {RowStatus::Pending, {}, {}, ""},
                                            {RowStatus::Ready, {}, {}, ""}};
  EXPECT_EQ(rowsToRun(RunRows::All, outcomes, {}), (std::vector<std::size_t>{0, 1, 2, 3, 4}));
  // The selection {4, 1, 4, 9} becomes {1, 4}: it is sorted, the duplicate is dropped, and index 9
  // is ignored because the table has five rows.
  EXPECT_EQ(rowsToRun(RunRows::Selected, outcomes, {4, 1, 4, 9}), (std::vector<std::size_t>{1, 4}))
      << "in table order, each once, only rows there are";
  // Failed ignores the selection and takes every row that is neither Confirmed nor InPlace.
  EXPECT_EQ(rowsToRun(RunRows::Failed, outcomes, {0}), (std::vector<std::size_t>{1, 3, 4}))
      << "the rest of a stopped run and what failed";
}

TEST(RunRows, ThePlanOfTheChosenRowsKeepsTheirLinesOrSaysWhyNot) {
  PlanSheet sheet;
  EXPECT_EQ(runPlan(sheet, RunRows::All, {}).refusal, "There are no rows to assign.");
  sheet.setRows({row(1), row(2), row(3, "")});
  ASSERT_TRUE(sheet.setOutcome(0, {RowStatus::Confirmed, {}, {}, ""}));

  // Selected rows {1, 0} come back in table order, and the plan's line for index 1 is 2.
  const RunPlan selected = runPlan(sheet, RunRows::Selected, {1, 0});
  ASSERT_TRUE(selected.plan) << selected.refusal;
  EXPECT_EQ(selected.rows, (std::vector<std::size_t>{0, 1}));
  ASSERT_EQ(selected.plan->rows().size(), 2u);
  EXPECT_EQ(selected.plan->rows()[1].line, 2) << "the table's row number";

  EXPECT_EQ(runPlan(sheet, RunRows::Selected, {}).refusal, "Select the rows to assign first.");
  // Row index 2 has an empty model, so choosing it is refused as invalid.
  EXPECT_EQ(runPlan(sheet, RunRows::Selected, {2}).refusal,
            "The plan has invalid rows (their cells are marked); nothing was sent.");
  EXPECT_FALSE(runPlan(sheet, RunRows::All, {}).plan) << "row 3 has no model";
  EXPECT_FALSE(runPlan(sheet, RunRows::Failed, {}).plan) << "row 3 is among them";

  // A chosen row whose address another row of the table asks for is refused, the other unchosen.
  ASSERT_EQ(sheet.edit(2, commission::PlanColumn::Ip, "10.1.2.102"), PlanSheet::Edit::Changed);
  EXPECT_FALSE(runPlan(sheet, RunRows::Selected, {1}).plan);

  ASSERT_EQ(sheet.edit(2, commission::PlanColumn::Ip, "10.1.2.103"), PlanSheet::Edit::Changed);
  ASSERT_EQ(sheet.edit(2, commission::PlanColumn::Model, "Velmar K-3320-11"), PlanSheet::Edit::Changed);
  // With the address restored and a model set on index 2, the failed rows are 1 and 2, because
  // index 0 is confirmed.
  const RunPlan retry = runPlan(sheet, RunRows::Failed, {});
  ASSERT_TRUE(retry.plan) << retry.refusal;
  EXPECT_EQ(retry.rows, (std::vector<std::size_t>{1, 2}));
  for (std::size_t index = 0; index < 3; ++index) ASSERT_TRUE(sheet.setOutcome(index, {RowStatus::Confirmed, {}, {}, ""}));
  EXPECT_EQ(runPlan(sheet, RunRows::Failed, {}).refusal,
            "Every row is confirmed or at its address already; there is nothing to retry.");
}

}  // namespace
}  // namespace netvell::frontend
