/*
 * Checks the names offered when saving, where a plan is named by the day and a report by the day
 * plus hour and minute. Also checks the sentence telling which cells of a plan row reach the main
 * form. formRow parses six cells into a row whose address fields stay empty where a cell holds no
 * valid address. formRowText lists those empty address cells in column order, so the form keeps
 * its own values for them.
 */
#include "frontend/file_names.h"

#include <gtest/gtest.h>

#include "frontend/form_row.h"

namespace netvell::frontend {
namespace {

TEST(FileNames, PlansAreNamedByTheDayAndReportsByTheMinute) {
  // Hour 9 and minute 5 are zero-padded to 0905 in the report name, while the plan name leaves the
  // time out.
  const LocalTime now{2026, 12, 7, 9, 5};
  EXPECT_EQ(suggestedPlanName(now), "site-2026-12-07.csv");
  EXPECT_EQ(suggestedReportName(now), "report-2026-12-07-0905.json");
}

TEST(FormRow, TheMainFormTakesEachAddressTheRowHolds) {
  const FormRow whole = formRow({"door", "Velmar K-3320-11", "00-20-4A-00-00-01", "10.1.2.5", "255.255.255.0", "10.1.2.1"});
  EXPECT_EQ(whole.model, "Velmar K-3320-11");
  EXPECT_EQ(whole.mac, "00-20-4A-00-00-01");
  EXPECT_EQ(whole.ip, 0x0A010205u);
  EXPECT_EQ(whole.mask, 0xFFFFFF00u);
  EXPECT_EQ(whole.gateway, 0x0A010201u);
  EXPECT_EQ(formRowText(3, whole), "Row 3 is in the main form.");

  // An empty IP cell and a gateway whose last part is not a number both count as no address, while
  // the mask cell still parses.
  const FormRow partial = formRow({"", "", "00-20-4A-00-00-01", "", "255.255.255.0", "10.1.2.x"});
  EXPECT_FALSE(partial.ip);
  EXPECT_FALSE(partial.gateway);
  EXPECT_EQ(formRowText(2, partial),
            "Row 2 is in the main form; its IP address and gateway cells hold no address, so the form keeps its own.");
  EXPECT_EQ(formRowText(1, formRow({"", "", "x", "", "", ""})),
            "Row 1 is in the main form; its IP address, mask and gateway cells hold no address, so the form keeps its own.");
  EXPECT_EQ(formRowText(1, formRow({"", "", "x", "10.1.2.5", "", "10.1.2.1"})),
            "Row 1 is in the main form; its mask cell holds no address, so the form keeps its own.");
}

}  // namespace
}  // namespace netvell::frontend
