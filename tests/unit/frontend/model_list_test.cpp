/*
 * Checks that modelsInListOrder returns the known model names sorted as the main window's list
 * shows them.
 */
#include "frontend/model_list.h"

#include <gtest/gtest.h>

namespace netvell::frontend {
namespace {

TEST(ModelList, SortedAsTheMainWindowsList) {
  EXPECT_EQ(modelsInListOrder(),
            (std::vector<std::string>{"Velmar K-3310-11", "Velmar K-3320-11", "Velmar K-3330-11", "Velmar R-2210-11",
                                      "Velmar T-2210-11", "Velmar W-2210-11", "Velmar Z-2210-15"}));
}

}  // namespace
}  // namespace netvell::frontend
