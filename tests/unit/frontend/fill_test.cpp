/*
 * Tests the pieces behind filling a plan with addresses. fillStart picks the start of a fill from
 * the adapter's subnet, or from configured presets that fit it, and fillFormProblem names the
 * first rule that start breaks. takenAddresses gathers the addresses a fill must skip, and
 * filledAddresses turns a range into text only when the range ended complete. madePlan builds a
 * checked plan from the devices and their chosen addresses.
 */
#include "frontend/fill.h"

#include <gtest/gtest.h>

namespace netvell::frontend {
namespace {

// Keeps every case in one /24 so it reads by host number; a host of 256 or more would spill into
// the network part.
constexpr std::uint32_t at(std::uint32_t host) { return 0x0A010200u | host; }  // 10.1.2.host

TEST(Fill, TheFormSaysTheFirstRuleItsRangeBreaksBeforeAnythingGoes) {
  EXPECT_EQ(fillFormProblem({0, 0xFFFFFF00u, 0}),
            "The first address is empty (0.0.0.0): a device needs an address of its own.");
  EXPECT_EQ(fillFormProblem({0xE0000005u, 0xFFFFFF00u, 0}),
            "The first address 224.0.0.5 cannot be given to a device: it is a multicast address.");
  EXPECT_EQ(fillFormProblem({at(0), 0xFFFFFF00u, at(1)}), std::nullopt) << "a range may start at the network";
}

TEST(Fill, StartsFromTheAdaptersSubnetOrThePresetsThatFitIt) {
  // The adapter sits at host 3 with its gateway at 254; without usable presets the start becomes
  // host 1 with the adapter's mask and gateway.
  const DeviceAddresses adapter{at(3), 0xFFFFFF00u, at(254)};
  struct Row {
    const char* name;
    DeviceAddresses adapter;
    std::optional<DeviceAddresses> presets;
    DeviceAddresses start;
  };
  const Row rows[] = {
      {"no presets", adapter, std::nullopt, {at(1), 0xFFFFFF00u, at(254)}},
      {"presets in the subnet", adapter, DeviceAddresses{at(60), 0xFFFFFF00u, at(1)}, {at(60), 0xFFFFFF00u, at(1)}},
      {"presets of another subnet", adapter, DeviceAddresses{0xC0A80105u, 0xFFFFFF00u, 0xC0A80101u},
       {at(1), 0xFFFFFF00u, at(254)}},
      {"presets no device can hold", adapter, DeviceAddresses{at(60), 0xFFFFFF00u, 0x0A090901u},
       {at(1), 0xFFFFFF00u, at(254)}},
      {"a gateway outside the subnet is none", {at(3), 0xFFFFFF00u, 0x0A090901u}, std::nullopt, {at(1), 0xFFFFFF00u, 0}},
      {"a mask no device can have", {at(3), 0xFFFFFFFFu, 0}, std::nullopt, {0, 0xFFFFFF00u, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const DeviceAddresses start = fillStart(row.adapter, row.presets);
    EXPECT_EQ(start.ip, row.start.ip);
    EXPECT_EQ(start.mask, row.start.mask);
    EXPECT_EQ(start.gateway, row.start.gateway);
  }
  // That fallback start is then refused, because its first address is empty.
  EXPECT_TRUE(fillFormProblem(fillStart({at(3), 0xFFFFFFFFu, 0}, std::nullopt))) << "an empty first address is refused";
}

TEST(Fill, PresetsAreReadFromTheConfigurationText) {
  // The mask line carries a space after its semicolon and still parses.
  const std::optional<DeviceAddresses> presets =
      configuredPresets("NEWIP;10.1.2.60\nNEWnetmask; 255.255.255.0\nNEWgateway;10.1.2.1\n");
  ASSERT_TRUE(presets);
  EXPECT_EQ(presets->ip, at(60));
  EXPECT_EQ(presets->mask, 0xFFFFFF00u);
  EXPECT_EQ(presets->gateway, at(1));
  // A missing gateway line gives gateway 0 rather than no presets, but a malformed IP or an empty
  // text gives no presets at all.
  EXPECT_EQ(configuredPresets("NEWIP;10.1.2.60\nNEWnetmask;255.255.255.0\n")->gateway, 0u);
  EXPECT_FALSE(configuredPresets("NEWIP;10.1.2\nNEWnetmask;255.255.255.0\n"));
  EXPECT_FALSE(configuredPresets(""));
}

TEST(Fill, TakenAreTheGatewayThisComputerAndWhereverADeviceAnswered) {
  // The result is a set: the gateway, this computer's parsed address and every answering address,
  // with repeats merged; an empty own-address text adds nothing.
  EXPECT_EQ(takenAddresses(at(1), "10.1.2.3", {at(21), at(22)}), (std::set<std::uint32_t>{at(1), at(3), at(21), at(22)}));
  EXPECT_EQ(takenAddresses(at(1), "", {}), (std::set<std::uint32_t>{at(1)})) << "no own address to take";
}

TEST(Fill, OnlyARangeWithEveryAddressAskedForIsFilled) {
  // Only RangeEnd::Complete turns the range's addresses into dotted text; running out of subnet or
  // an unusable mask gives nullopt instead of a partial list.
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
