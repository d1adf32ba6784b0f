/*
 * Tests placeFor, which finds where an IPv4 address belongs among the addresses present: the
 * interface that holds that exact address, otherwise the interface whose subnet containing it has
 * the longest prefix, or none. IPv6 entries are never matched.
 */
#include "tools/devsim/devsim_addresses.h"

#include <sys/socket.h>

#include <gtest/gtest.h>

namespace netvell::devsim {
namespace {

// Spreads the host-order address into bytes, most significant first, as the record holds it.
AddressRecord ipv4(std::uint32_t index, std::uint32_t address, std::uint8_t prefixLength) {
  AddressRecord record;
  record.index = index;
  record.prefixLength = prefixLength;
  record.address.family = AF_INET;
  for (std::size_t octet = 0; octet < 4; ++octet) {
    record.address.bytes[octet] = static_cast<std::uint8_t>(address >> (24 - 8 * octet));
  }
  return record;
}

TEST(DevsimAddresses, AnAddressGoesWhereItIsHeldOrToTheNarrowestSubnetHoldingIt) {
  // An IPv6 record with prefix 0 would contain everything if its family were not checked.
  AddressRecord ipv6;
  ipv6.index = 5;
  ipv6.prefixLength = 0;
  ipv6.address.family = AF_INET6;
  const std::vector<AddressRecord> present = {
      ipv6,                              // an IPv6 default-sized prefix matches no IPv4 address
      ipv4(1, 0x7F000001, 8),            // 127.0.0.1/8
      ipv4(3, 0x0A4D0001, 16),           // 10.77.0.1/16
      ipv4(2, 0x0A4D0102, 24),           // 10.77.1.2/24
      ipv4(4, 0xC0000209, 32),           // 192.0.2.9/32
  };
  struct Row {
    const char* name;
    std::uint32_t address;
    std::optional<AddressPlace> place;
  };
  // An address in both the /16 and the /24 goes to the /24; one next to a /32 goes nowhere, since
  // a /32 contains only itself.
  const Row rows[] = {
      {"held", 0x0A4D0102, AddressPlace{2, 24, true}},
      {"held as a single address", 0xC0000209, AddressPlace{4, 32, true}},
      {"in both subnets", 0x0A4D0109, AddressPlace{2, 24, false}},
      {"in the wider subnet only", 0x0A4D0505, AddressPlace{3, 16, false}},
      {"next to a single address", 0xC000020A, std::nullopt},
      {"nowhere", 0xC0A80101, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::optional<AddressPlace> place = placeFor(present, row.address);
    ASSERT_EQ(place.has_value(), row.place.has_value());
    if (place) {
      EXPECT_EQ(place->interfaceIndex, row.place->interfaceIndex);
      EXPECT_EQ(place->prefixLength, row.place->prefixLength);
      EXPECT_EQ(place->held, row.place->held);
    }
  }
}

}  // namespace
}  // namespace netvell::devsim
