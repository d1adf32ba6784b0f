/*
 * Tests the address rules that decide whether an IPv4 address, subnet mask and gateway can be
 * given to a device. brokenRules lists the broken rules in field order ip, mask, gateway, at most
 * one per field in these rows. brokenRangeRules judges the first address of a range instead of a
 * device address. brokenRuleText turns one broken rule into a sentence naming the field and its
 * value. maskPrefix and usableMaskPrefix read the prefix length of a mask. Addresses are written
 * as dotted text and converted to host order.
 */
#include "assign/address_rules.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "link/net/address_text.h"

namespace netvell {

// gtest finds this PrintTo in BrokenRule's namespace to show it in failure messages; field and
// rule are printed as their numbers.
void PrintTo(const BrokenRule& broken, std::ostream* out) {
  *out << "{field " << static_cast<int>(broken.field) << ", rule " << static_cast<int>(broken.rule) << "}";
}

namespace {

// inetAddr gives network byte order; DeviceAddresses holds host order, hence the conversion.
std::uint32_t at(const char* dotted) { return toHostOrder(inetAddr(dotted)); }

// Builds settings in the field order ip, mask, gateway.
DeviceAddresses settings(const char* ip, const char* mask, const char* gateway) {
  return {at(ip), at(mask), at(gateway)};
}

using Field = AddressField;
using Rule = AddressRule;

TEST(AddressRules, EachBrokenRuleOfADevicesSettings) {
  struct Row {
    const char* name;
    DeviceAddresses settings;
    std::vector<BrokenRule> broken;
  };
  const Row rows[] = {
      {"usable", settings("192.168.1.20", "255.255.255.0", "192.168.1.1"), {}},
      {"gateway none", settings("192.168.1.20", "255.255.255.0", "0.0.0.0"), {}},
      {"smallest subnet /30", settings("10.0.0.1", "255.255.255.252", "10.0.0.2"), {}},
      {"widest subnet /1", settings("10.0.0.1", "128.0.0.0", "100.0.0.1"), {}},
      {"empty", settings("0.0.0.0", "255.255.255.0", "0.0.0.0"), {{Field::Ip, Rule::Empty}}},
      {"zero net", settings("0.0.0.5", "255.255.255.0", "0.0.0.0"), {{Field::Ip, Rule::ThisNetwork}}},
      {"loopback", settings("127.0.0.5", "255.0.0.0", "0.0.0.0"), {{Field::Ip, Rule::Loopback}}},
      {"multicast", settings("224.0.0.5", "255.255.255.0", "0.0.0.0"), {{Field::Ip, Rule::Multicast}}},
      {"multicast top", settings("239.255.255.254", "255.255.255.0", "0.0.0.0"), {{Field::Ip, Rule::Multicast}}},
      {"reserved", settings("240.0.0.5", "255.255.255.0", "0.0.0.0"), {{Field::Ip, Rule::Reserved}}},
      {"limited broadcast", settings("255.255.255.255", "255.255.255.0", "0.0.0.0"),
       {{Field::Ip, Rule::LimitedBroadcast}}},
      {"network", settings("192.168.1.0", "255.255.255.0", "192.168.1.1"), {{Field::Ip, Rule::SubnetNetwork}}},
      {"broadcast", settings("10.0.3.255", "255.255.252.0", "10.0.0.1"), {{Field::Ip, Rule::SubnetBroadcast}}},
      {"last of the class A range", settings("223.255.255.254", "255.255.255.0", "0.0.0.0"), {}},
      {"/0", settings("192.168.1.20", "0.0.0.0", "0.0.0.0"), {{Field::Mask, Rule::MaskOutOfRange}}},
      {"/31", settings("192.168.1.20", "255.255.255.254", "0.0.0.0"), {{Field::Mask, Rule::MaskOutOfRange}}},
      {"/32", settings("192.168.1.20", "255.255.255.255", "0.0.0.0"), {{Field::Mask, Rule::MaskOutOfRange}}},
      {"non-contiguous mask", settings("192.168.1.20", "255.0.255.0", "0.0.0.0"),
       {{Field::Mask, Rule::MaskNotContiguous}}},
      {"mask from the bottom", settings("192.168.1.20", "0.0.0.255", "0.0.0.0"), {{Field::Mask, Rule::MaskNotContiguous}}},
      {"gateway outside", settings("192.168.1.20", "255.255.255.0", "192.168.2.1"),
       {{Field::Gateway, Rule::GatewayOutside}}},
      {"gateway = ip", settings("192.168.1.20", "255.255.255.0", "192.168.1.20"),
       {{Field::Gateway, Rule::GatewayIsDevice}}},
      {"gateway network", settings("192.168.1.20", "255.255.255.0", "192.168.1.0"),
       {{Field::Gateway, Rule::SubnetNetwork}}},
      {"gateway broadcast", settings("192.168.1.20", "255.255.255.0", "192.168.1.255"),
       {{Field::Gateway, Rule::SubnetBroadcast}}},
      // A /1 subnet reaches into the ranges no host has: the gateway is held to them too.
      {"gateway multicast inside a /1", settings("192.168.1.20", "128.0.0.0", "224.0.0.1"),
       {{Field::Gateway, Rule::Multicast}}},
      {"gateway loopback inside a /1", settings("10.0.0.1", "128.0.0.0", "127.0.0.1"), {{Field::Gateway, Rule::Loopback}}},
      // With a mask no device can have, no subnet is known: only what needs none is judged.
      {"unusable mask leaves the subnet unjudged", settings("192.168.1.0", "255.255.255.255", "10.0.0.1"),
       {{Field::Mask, Rule::MaskOutOfRange}}},
      {"every field at once", settings("224.0.0.5", "255.0.255.0", "192.168.1.20"),
       {{Field::Ip, Rule::Multicast}, {Field::Mask, Rule::MaskNotContiguous}}},
      {"ip and gateway", settings("192.168.1.255", "255.255.255.0", "192.168.2.1"),
       {{Field::Ip, Rule::SubnetBroadcast}, {Field::Gateway, Rule::GatewayOutside}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(brokenRules(row.settings), row.broken);
  }
}

// The first address of a range may equal the subnet's network address or the gateway, which a
// device address may not. Its broken rules are reported under FirstIp, while the mask and gateway
// rules stay as for a device.
TEST(AddressRules, TheStartOfARangeMayBeItsNetworkOrItsGateway) {
  struct Row {
    const char* name;
    DeviceAddresses settings;
    std::vector<BrokenRule> broken;
  };
  const Row rows[] = {
      {"network address", settings("10.1.2.0", "255.255.255.0", "10.1.2.1"), {}},
      {"the gateway", settings("10.1.2.1", "255.255.255.0", "10.1.2.1"), {}},
      {"empty", settings("0.0.0.0", "255.255.255.0", "0.0.0.0"), {{Field::FirstIp, Rule::Empty}}},
      {"multicast", settings("224.0.0.5", "255.255.255.0", "0.0.0.0"), {{Field::FirstIp, Rule::Multicast}}},
      {"/31", settings("10.1.2.1", "255.255.255.254", "0.0.0.0"), {{Field::Mask, Rule::MaskOutOfRange}}},
      {"gateway outside", settings("10.1.2.5", "255.255.255.0", "10.1.3.1"), {{Field::Gateway, Rule::GatewayOutside}}},
      {"gateway broadcast", settings("10.1.2.5", "255.255.255.0", "10.1.2.255"),
       {{Field::Gateway, Rule::SubnetBroadcast}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(brokenRangeRules(row.settings), row.broken);
  }
}

TEST(AddressRules, EachSentenceNamesTheFieldAndItsValue) {
  struct Row {
    DeviceAddresses settings;
    BrokenRule broken;
    const char* text;
  };
  const Row rows[] = {
      {settings("224.0.0.5", "255.255.255.0", "0.0.0.0"), {Field::Ip, Rule::Multicast},
       "The IP address 224.0.0.5 cannot be given to a device: it is a multicast address."},
      {settings("0.0.0.0", "255.255.255.0", "0.0.0.0"), {Field::FirstIp, Rule::Empty},
       "The first address is empty (0.0.0.0): a device needs an address of its own."},
      {settings("10.0.3.255", "255.255.252.0", "0.0.0.0"), {Field::Ip, Rule::SubnetBroadcast},
       "The IP address 10.0.3.255 cannot be given to a device: it is the broadcast address of 10.0.0.0/22."},
      {settings("10.0.0.1", "255.255.255.254", "0.0.0.0"), {Field::Mask, Rule::MaskOutOfRange},
       "The subnet mask 255.255.255.254 (/31) cannot be given to a device: a device needs /1 to /30."},
      {settings("192.168.1.20", "255.255.255.0", "192.168.2.1"), {Field::Gateway, Rule::GatewayOutside},
       "The standard gateway 192.168.2.1 cannot be given to a device: it is outside the device's subnet "
       "192.168.1.0/24."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(brokenRuleText(row.broken, row.settings), row.text);
  }
}

// maskPrefix gives the length of any mask whose ones are all leading, 0 to 32, and nothing
// otherwise. usableMaskPrefix narrows that to 1 to 30. 0x7FFFFFFF has 31 ones, but they start
// below the top bit, so neither function accepts it.
TEST(AddressRules, MasksADeviceCanBeGiven) {
  struct Row {
    std::uint32_t mask;
    std::optional<int> prefix;
    std::optional<int> usable;
  };
  const Row rows[] = {
      {0xFFFFFF00, 24, 24}, {0x80000000, 1, 1},           {0xFFFFFFFC, 30, 30},
      {0x00000000, 0, std::nullopt},                      {0xFFFFFFFE, 31, std::nullopt},
      {0xFFFFFFFF, 32, std::nullopt},                     {0xFF00FF00, std::nullopt, std::nullopt},
      {0x7FFFFFFF, std::nullopt, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mask);
    EXPECT_EQ(maskPrefix(row.mask), row.prefix);
    EXPECT_EQ(usableMaskPrefix(row.mask), row.usable);
  }
}

}  // namespace
}  // namespace netvell
