#include "link/net/host_addresses.h"

#include <gtest/gtest.h>

#include <cstring>

#include "link/net/address_text.h"
#include "socket_api.h"

namespace netvell {
namespace {

TEST(HostAddressesTest, UnicastsAreRefusedWhereNoDeviceOnTheLinkCanBe) {
  struct Row {
    const char* address;
    bool noSingleHost;
    bool refused;
  };
  const Row rows[] = {
      // A device without an address answers from 0.0.0.0; Linux would send to this host.
      {"0.0.0.0", true, true},
      {"0.255.255.255", true, true},
      {"127.0.0.1", false, true},
      {"127.255.255.254", false, true},
      {"224.0.0.1", true, true},
      {"239.255.255.250", true, true},
      {"240.0.0.1", true, true},
      {"255.255.255.255", true, true},
      {"1.0.0.0", false, false},
      {"126.255.255.255", false, false},
      {"128.0.0.0", false, false},
      {"10.9.0.1", false, false},
      {"169.254.5.5", false, false},
      {"192.168.1.255", false, false},  // a subnet's broadcast looks like any host from here
      {"223.255.255.255", false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.address);
    EXPECT_EQ(isNoSingleHostAddress(inetAddr(row.address)), row.noSingleHost);
    // Loopback is not a no-single-host address, but it is still refused as a destination.
    EXPECT_EQ(isRefusedUnicastDestination(inetAddr(row.address)), row.refused);
  }
}

// Builds a record for interface `index`. The four IPv4 bytes go at the start of the address bytes
// whatever the family, and the prefix length plays no part in these checks.
AddressRecord addressRecord(std::uint8_t family, const char* ipv4, std::uint32_t index) {
  AddressRecord record;
  record.index = index;
  record.prefixLength = 24;
  record.address.family = family;
  const NetAddress address = inetAddr(ipv4);
  std::memcpy(record.address.bytes.data(), &address, sizeof address);
  return record;
}

TEST(HostAddressesTest, OwnAddressesAreThoseOfAnyInterfaceOfThisHost) {
  const std::vector<AddressRecord> own = {addressRecord(AF_INET, "127.0.0.1", 1),
                                          addressRecord(AF_INET, "10.77.1.1", 2),
                                          addressRecord(AF_INET, "192.168.50.7", 3),
                                          // an IPv6 address whose first bytes spell 10.77.2.1
                                          addressRecord(AF_INET6, "10.77.2.1", 2)};
  struct Row {
    const char* address;
    bool own;
  };
  for (const Row& row : {Row{"10.77.1.1", true}, Row{"192.168.50.7", true}, Row{"127.0.0.1", true},
                         Row{"10.77.1.2", false}, Row{"10.77.2.1", false}}) {
    SCOPED_TRACE(row.address);
    EXPECT_EQ(isOwnAddress(inetAddr(row.address), own), row.own);
  }
  // An empty list matches no address.
  EXPECT_FALSE(isOwnAddress(inetAddr("10.77.1.1"), {}));
}

}  // namespace
}  // namespace netvell
