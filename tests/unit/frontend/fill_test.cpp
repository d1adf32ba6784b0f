#include "frontend/fill.h"

#include <gtest/gtest.h>

namespace netvell::frontend {
namespace {

constexpr std::uint32_t at(std::uint32_t host) { return 0x0A010200u | host; }  // 10.1.2.host

TEST(Fill, TheFormSaysTheFirstRuleItsRangeBreaksBeforeAnythingGoes) {
  EXPECT_EQ(fillFormProblem({0, 0xFFFFFF00u, 0}),
            "The first address is empty (0.0.0.0): a device needs an address of its own.");
  EXPECT_EQ(fillFormProblem({0xE0000005u, 0xFFFFFF00u, 0}),
            "The first address 224.0.0.5 cannot be given to a device: it is a multicast address.");
  EXPECT_EQ(fillFormProblem({at(0), 0xFFFFFF00u, at(1)}), std::nullopt) << "a range may start at the network";
}

TEST(Fill, TakenAreTheGatewayThisComputerAndWhereverADeviceAnswered) {
  EXPECT_EQ(takenAddresses(at(1), "10.1.2.3", {at(21), at(22)}), (std::set<std::uint32_t>{at(1), at(3), at(21), at(22)}));
  EXPECT_EQ(takenAddresses(at(1), "", {}), (std::set<std::uint32_t>{at(1)})) << "no own address to take";
}

TEST(Fill, OnlyARangeWithEveryAddressAskedForIsFilled) {
  commission::AddressRange range{{at(2), at(4)}, commission::RangeEnd::Complete};
  EXPECT_EQ(filledAddresses(range), (std::vector<std::string>{"10.1.2.2", "10.1.2.4"}));
  for (const auto end : {commission::RangeEnd::SubnetExhausted, commission::RangeEnd::UnusableMask}) {
    range.end = end;
    EXPECT_EQ(filledAddresses(range), std::nullopt);
  }
}

TEST(Fill, AMadePlanHasOneCheckedRowPerDeviceFromLineTwo) {
  const std::vector<MacId> devices = {{0x00, 0x20, 0x4A, 0, 0, 1}, {0x00, 0x20, 0x4A, 0, 0, 2}};
  const commission::ParsedPlan plan =
      madePlan(devices, {at(50), at(51)}, "Velmar K-3320-11", "255.255.255.0", "10.1.2.1");
  ASSERT_EQ(plan.rows.size(), 2u);
  EXPECT_TRUE(plan.problems.empty());
  EXPECT_EQ(plan.rows[0].line, 2);
  EXPECT_EQ(plan.rows[1].cells.mac, "00-20-4A-00-00-02");
  EXPECT_EQ(plan.rows[1].ip, at(51));
  // A row that breaks a rule is said, not written: here the subnet's broadcast address.
  const commission::ParsedPlan broken = madePlan(devices, {at(255), at(51)}, "Velmar K-3320-11", "255.255.255.0", "10.1.2.1");
  ASSERT_EQ(broken.problems.size(), 1u);
  EXPECT_EQ(broken.problems[0].line, 2);
  EXPECT_EQ(broken.problems[0].column, commission::PlanColumn::Ip);
}

}  // namespace
}  // namespace netvell::frontend
