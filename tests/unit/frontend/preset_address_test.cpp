/*
 * Checks presetWarning: an all-ones or zero result from inet_addr each yields a warning naming the
 * key, while an ordinary mask value yields none.
 */
#include "frontend/preset_address.h"

#include <gtest/gtest.h>

namespace netvell::frontend {
namespace {

TEST(PresetWarning, NoAddressAndAnyAreWarnedOfByTheirKey) {
  EXPECT_EQ(presetWarning("NEWIP", 0xFFFFFFFFu), "NEWIP - inet_addr failed and returned INADDR_NONE\n");
  EXPECT_EQ(presetWarning("NEWgateway", 0), "NEWgateway - inet_addr failed and returned INADDR_ANY\n");
  EXPECT_EQ(presetWarning("NEWnetmask", 0xFFFFFF00u), std::nullopt);
}

}  // namespace
}  // namespace netvell::frontend
