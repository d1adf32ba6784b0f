/*
 * Checks the dialog templates both programs lay out from. Tab must visit the controls in the
 * listed order. Every control must lie inside its dialog, and no id other than the static one may
 * be used twice. A combo box's height is left out of the bottom check.
 */
#include "frontend/dialog_templates.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>


namespace netvell::frontend {
namespace {

// Collects the ids of controls that take a tab stop, in array order, which is the order Tab walks.
template <std::size_t N>
std::vector<int> tabStops(const std::array<ControlTemplate, N>& controls) {
  std::vector<int> ids;
  for (const ControlTemplate& control : controls) {
    if (control.tabStop) ids.push_back(control.id);
  }
  return ids;
}

// Both programs lay their dialogs out from these rows: Tab walks them in template order.
TEST(DialogTemplates, TabStopsFollowTheTemplates) {
  EXPECT_EQ(tabStops(main_dialog::kControls),
            (std::vector<int>{1002, 1003, 1004, 1005, 1006, 1007, 1000, 1001, 1009, 1008, 1012, 1021}));
  EXPECT_EQ(tabStops(keyword_dialog::kControls), (std::vector<int>{1, 2, 1014}));
  EXPECT_EQ(tabStops(about_box::kControls), (std::vector<int>{1}));
}

template <std::size_t N>
void expectWithinAndDistinct(const DialogTemplate& dialog, const std::array<ControlTemplate, N>& controls) {
  SCOPED_TRACE(dialog.caption);
  std::set<int> ids;
  for (const ControlTemplate& control : controls) {
    SCOPED_TRACE(control.text);
    SCOPED_TRACE(control.id);
    // The static id is shared by many labels, so it is left out of the duplicate check.
    if (control.id != NETVELL_IDC_STATIC) {
      EXPECT_TRUE(ids.insert(control.id).second) << "id used twice";
    }
    EXPECT_GE(control.x, 0);
    EXPECT_GE(control.y, 0);
    // With x and y at least 0, the right and bottom edges, computed as position plus size, must
    // not pass the dialog's width or height.
    EXPECT_LE(control.x + control.width, dialog.width);
    // A combo box's height is with its list open.
    if (control.kind != ControlKind::ComboBox) {
      EXPECT_LE(control.y + control.height, dialog.height);
    }
  }
}

TEST(DialogTemplates, ControlsLieInsideTheirDialogWithDistinctIds) {
  expectWithinAndDistinct(main_dialog::kDialog, main_dialog::kControls);
  expectWithinAndDistinct(about_box::kDialog, about_box::kControls);
  expectWithinAndDistinct(keyword_dialog::kDialog, keyword_dialog::kControls);
}

}  // namespace
}  // namespace netvell::frontend
