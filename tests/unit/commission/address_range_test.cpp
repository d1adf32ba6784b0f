/*
 * Checks readDottedAddress and dottedAddress, which convert addresses between dotted text and
 * numbers, and consecutiveAddresses. consecutiveAddresses walks upward from a start address inside
 * its subnet and collects up to a given count of addresses a device could use. It asks a callback
 * whether each one is in use and reports whether the count was reached, the subnet ran out or the
 * mask leaves no hosts.
 */
#include "commission/address_range.h"

#include <gtest/gtest.h>

#include <set>

namespace netvell::commission {
namespace {

TEST(AddressRange, ReadsOnlyFourPlainDecimalParts) {
  struct Row {
    const char* text;
    std::optional<std::uint32_t> address;
  };
  // Only exactly four decimal parts from 0 to 255 are read. Leading zeros, signs, spaces, hex,
  // empty parts and a bare number are all refused; for example, 0xC0A8000A is 192.168.0.10.
  const Row rows[] = {
      {"192.168.0.10", 0xC0A8000A}, {"0.0.0.0", 0u}, {"255.255.255.255", 0xFFFFFFFF},
      {"10.0.0", std::nullopt},     {"10.0.0.1.2", std::nullopt}, {"10.0.0.256", std::nullopt},
      {"10.0.0.1x", std::nullopt},  {" 10.0.0.1", std::nullopt},  {"10.0.0.1 ", std::nullopt},
      {"010.0.0.1", std::nullopt},  {"10.0.0.00", std::nullopt},  {"0x0A.0.0.1", std::nullopt},
      {"+1.2.3.4", std::nullopt},   {"1..2.3", std::nullopt},     {"1.2.3.", std::nullopt},
      {"10.0.0.0001", std::nullopt}, {"", std::nullopt},          {"167772161", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(readDottedAddress(row.text), row.address);
  }
  EXPECT_EQ(dottedAddress(0xC0A8000A), "192.168.0.10");
}

TEST(AddressRange, CountsUpSkippingAddressesInUseAndTheSubnetsOwn) {
  const std::uint32_t net = 0xC0A80000;  // 192.168.0.0/29: hosts .1 to .6
  const std::uint32_t mask = 0xFFFFFFF8;
  std::vector<std::uint32_t> asked;
  // Returns a predicate that logs every address asked about and calls only the given ones in use.
  const auto usedAre = [&asked](std::set<std::uint32_t> used) {
    return [&asked, used](std::uint32_t address) {
      asked.push_back(address);
      return used.count(address) > 0;
    };
  };

  // Starting from the network address itself, the network address is skipped without being asked
  // about. net+2 is in use, so the picks are net+1, net+3 and net+4, and no address is asked about
  // after the third pick.
  AddressRange range = consecutiveAddresses(net, mask, 3, usedAre({net + 2}));
  EXPECT_EQ(range.addresses, (std::vector<std::uint32_t>{net + 1, net + 3, net + 4}));
  EXPECT_EQ(range.end, RangeEnd::Complete);
  EXPECT_EQ(asked, (std::vector<std::uint32_t>{net + 1, net + 2, net + 3, net + 4}));

  // From .4, only .4, .5 and .6 lie before the broadcast address .7, so asking for five ends with
  // SubnetExhausted.
  range = consecutiveAddresses(net + 4, mask, 5, usedAre({}));
  EXPECT_EQ(range.addresses, (std::vector<std::uint32_t>{net + 4, net + 5, net + 6}));
  EXPECT_EQ(range.end, RangeEnd::SubnetExhausted);

  // A start at the broadcast address yields nothing and SubnetExhausted, while a count of zero is
  // Complete at once.
  EXPECT_EQ(consecutiveAddresses(net + 7, mask, 1, usedAre({})).end, RangeEnd::SubnetExhausted);
  EXPECT_EQ(consecutiveAddresses(net + 1, mask, 0, usedAre({})).end, RangeEnd::Complete);

  asked.clear();
  // A /32 mask leaves no hosts, so the result is UnusableMask and the callback is never called.
  range = consecutiveAddresses(net + 1, 0xFFFFFFFF, 2, usedAre({}));
  EXPECT_TRUE(range.addresses.empty());
  EXPECT_EQ(range.end, RangeEnd::UnusableMask);
  EXPECT_TRUE(asked.empty());
}

TEST(AddressRange, SkipsAddressesNoDeviceCanHaveWithoutAskingAboutThem) {
  // 0.0.0.0/1 holds 127.0.0.0/8: loopback addresses are neither counted nor asked about.
  const std::uint32_t first = 0x7EFFFFFE;  // 126.255.255.254
  std::vector<std::uint32_t> asked;
  const AddressRange range = consecutiveAddresses(first, 0x80000000, 3, [&asked](std::uint32_t address) {
    asked.push_back(address);
    return false;
  });
  EXPECT_EQ(range.addresses, (std::vector<std::uint32_t>{first, first + 1}));
  EXPECT_EQ(range.end, RangeEnd::SubnetExhausted);
  EXPECT_EQ(asked, range.addresses);
}

}  // namespace
}  // namespace netvell::commission
