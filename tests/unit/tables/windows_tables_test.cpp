/*
 * Each test builds Windows networking structures in memory and checks the functions that turn them
 * into the program's own types, or that decide from them: adapter listings, the next hop for a
 * destination, the best route in a table, and the verdict on a neighbour row. The table-driven
 * tests name each row with SCOPED_TRACE, so a failure says which case broke. The last test reads a
 * system error's text through WindowsErrorText.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "link/net/address_text.h"
#include "link/net/windows_error_text.h"
#include "link/net/windows_interface_tables.h"
#include "link/net/windows_next_hops.h"
#include "link/net/windows_reachability_probe.h"

namespace netvell {
namespace {

using std::chrono::milliseconds;

// Zero-initialised so the port and padding stay zero; only the family and the address from
// inetAddr are set.
sockaddr_in inet(const char* address) {
  sockaddr_in result{};
  result.sin_family = AF_INET;
  result.sin_addr.s_addr = inetAddr(address);
  return result;
}

TEST(WindowsInterfaceTables, AnAdapterOfTheAddressListingKeepsEveryFieldInUtf8) {
  sockaddr_in first = inet("10.77.1.1");
  // Only bytes 0, 1 and 15 are set and the rest stay zero, so the address prints in its shortest
  // form, "fe80::1".
  sockaddr_in6 second{};
  second.sin6_family = AF_INET6;
  second.sin6_addr.s6_addr[0] = 0xFE;
  second.sin6_addr.s6_addr[1] = 0x80;
  second.sin6_addr.s6_addr[15] = 0x01;
  sockaddr_in prefix = inet("10.77.1.0");
  IP_ADAPTER_UNICAST_ADDRESS unicast6{};
  // Each SOCKET_ADDRESS pairs the sockaddr pointer with its length, and the conversion reads the
  // address through these two fields.
  unicast6.Address = {reinterpret_cast<sockaddr*>(&second), sizeof second};
  IP_ADAPTER_UNICAST_ADDRESS unicast4{};
  unicast4.Address = {reinterpret_cast<sockaddr*>(&first), sizeof first};
  // The IPv4 entry heads the chain, so the expectations below read unicast[0] as IPv4 and
  // unicast[1] as IPv6.
  unicast4.Next = &unicast6;
  IP_ADAPTER_PREFIX prefixEntry{};
  prefixEntry.Address = {reinterpret_cast<sockaddr*>(&prefix), sizeof prefix};
  prefixEntry.PrefixLength = 24;
  // Two chained DNS entries with zero addresses: only their count is checked, and it must come out
  // as 2.
  IP_ADAPTER_DNS_SERVER_ADDRESS dns[2]{};
  dns[0].Next = &dns[1];

  char name[] = "{5E1F0A4C-0000-0000-0000-000000000001}";
  // Ä must reach the listing as the two UTF-8 bytes C3 84.
  wchar_t friendly[] = L"Ethernet Zweiter Stock \u00c4";
  // An empty description: the listing is expected to fall back to the friendly name instead.
  wchar_t description[] = L"";
  wchar_t suffix[] = L"lab.example";
  IP_ADAPTER_ADDRESSES adapter{};
  adapter.Length = sizeof adapter;
  adapter.IfIndex = 7;
  adapter.AdapterName = name;
  adapter.FriendlyName = friendly;
  adapter.Description = description;
  adapter.DnsSuffix = suffix;
  adapter.FirstUnicastAddress = &unicast4;
  adapter.FirstPrefix = &prefixEntry;
  adapter.FirstDnsServerAddress = dns;
  const BYTE mac[6] = {0x00, 0x20, 0x4A, 0x01, 0x02, 0x03};
  std::memcpy(adapter.PhysicalAddress, mac, sizeof mac);
  // The length tells how many of PhysicalAddress's bytes count, so it must match the six bytes
  // copied.
  adapter.PhysicalAddressLength = sizeof mac;
  adapter.Mtu = 1500;
  adapter.IfType = IF_TYPE_ETHERNET_CSMACD;
  adapter.OperStatus = IfOperStatusUp;
  adapter.Ipv6IfIndex = 7;

  const AdapterAddresses listed = adapterAddressesOf(adapter);
  EXPECT_EQ(listed.ifIndex, 7u);
  EXPECT_EQ(listed.adapterName, name);
  EXPECT_EQ(listed.friendlyName, "Ethernet Zweiter Stock \xC3\x84");
  EXPECT_EQ(listed.description, listed.friendlyName) << "never empty";
  EXPECT_EQ(listed.dnsSuffix, "lab.example");
  ASSERT_EQ(listed.unicast.size(), 2u);
  EXPECT_TRUE(listed.unicast[0].isIpv4);
  EXPECT_EQ(listed.unicast[0].ipv4, inetAddr("10.77.1.1"));
  EXPECT_EQ(listed.unicast[0].text, "10.77.1.1");
  EXPECT_FALSE(listed.unicast[1].isIpv4);
  EXPECT_EQ(listed.unicast[1].text, "fe80::1");
  ASSERT_EQ(listed.prefixes.size(), 1u);
  EXPECT_EQ(listed.prefixes[0].text, "10.77.1.0");
  EXPECT_EQ(listed.dnsServerCount, 2u);
  EXPECT_EQ(listed.physicalAddress, std::vector<std::uint8_t>(mac, mac + 6));
  EXPECT_EQ(listed.mtu, 1500u);
  EXPECT_EQ(listed.operStatus, static_cast<std::uint32_t>(IfOperStatusUp));
}

TEST(WindowsInterfaceTables, AnAdapterCarriesTheQueryWhenUpAndNoTunnelOrPointToPointLink) {
  IP_ADAPTER_INFO info{};
  std::strcpy(info.AdapterName, "{A}");
  std::strcpy(info.Description, "Test adapter");
  std::strcpy(info.IpAddressList.IpAddress.String, "10.77.1.1");
  std::strcpy(info.IpAddressList.IpMask.String, "255.255.255.0");
  std::strcpy(info.GatewayList.IpAddress.String, "10.77.1.254");
  struct Row {
    const char* name;
    IF_OPER_STATUS status;
    IFTYPE type;
    bool up;
    bool broadcast;
  };
  // up follows the operational status alone, and broadcast is false for tunnel and PPP links
  // whatever their status.
  const Row rows[] = {{"ethernet_up", IfOperStatusUp, IF_TYPE_ETHERNET_CSMACD, true, true},
                      {"down", IfOperStatusDown, IF_TYPE_ETHERNET_CSMACD, false, true},
                      {"tunnel", IfOperStatusUp, IF_TYPE_TUNNEL, true, false},
                      {"point_to_point", IfOperStatusUp, IF_TYPE_PPP, true, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    IP_ADAPTER_ADDRESSES same{};
    same.OperStatus = row.status;
    same.IfType = row.type;
    // The text fields come from the IP_ADAPTER_INFO, while up and broadcast come from the matching
    // IP_ADAPTER_ADDRESSES entry.
    const AdapterInfo adapter = adapterInfoOf(info, &same);
    EXPECT_EQ(adapter.adapterName, "{A}");
    EXPECT_EQ(adapter.ipAddress, "10.77.1.1");
    EXPECT_EQ(adapter.ipMask, "255.255.255.0");
    EXPECT_EQ(adapter.gateway, "10.77.1.254");
    EXPECT_EQ(adapter.up, row.up);
    EXPECT_EQ(adapter.broadcast, row.broadcast);
    EXPECT_TRUE(adapter.portOf.empty());
  }
}

TEST(WindowsNextHops, OnlyARouteToTheDeviceItselfOnTheInterfaceIsOnTheLink) {
  struct Row {
    const char* name;
    const char* nextHop;  // nullptr: unspecified
    std::uint32_t routeInterface;
    std::uint32_t askedInterface;
    NextHop::Kind kind;
    const char* gateway;
  };
  // The device is at 169.254.7.7. An unspecified next hop, or one equal to the device, is on the
  // link with gateway 0.0.0.0. Any other next hop is a gateway. A route on another interface is
  // Unknown, unless interface 0 was asked, which accepts any interface.
  const Row rows[] = {
      {"on_link_route", nullptr, 5, 5, NextHop::Kind::OnLink, "0.0.0.0"},
      {"host_route_to_the_device", "169.254.7.7", 5, 5, NextHop::Kind::OnLink, "0.0.0.0"},
      {"default_route", "192.168.72.254", 5, 5, NextHop::Kind::Gateway, "192.168.72.254"},
      {"another_interface", nullptr, 6, 5, NextHop::Kind::Unknown, "0.0.0.0"},
      {"any_interface_asked", nullptr, 6, 0, NextHop::Kind::OnLink, "0.0.0.0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MIB_IPFORWARD_ROW2 route{};
    route.InterfaceIndex = row.routeInterface;
    route.NextHop.si_family = AF_INET;
    if (row.nextHop != nullptr) route.NextHop.Ipv4.sin_addr.s_addr = inetAddr(row.nextHop);
    const NextHop hop = nextHopOfRoute(route, inetAddr("169.254.7.7"), row.askedInterface);
    EXPECT_EQ(hop.kind, row.kind);
    EXPECT_EQ(inetNtoa(hop.gateway), row.gateway);
  }
}

// Where wine lacks GetBestRoute2, the route comes from the table as routing would choose it.
TEST(WindowsNextHops, TheTablesBestRouteIsTheLongestPrefixOnTheInterfaceThenTheLowestMetric) {
  struct Route {
    const char* prefix;
    std::uint8_t length;
    std::uint32_t interfaceIndex;
    ULONG metric;
  };
  const Route table[] = {
      {"0.0.0.0", 0, 5, 0},      // 0: the default route
      {"10.77.1.0", 24, 5, 20},  // 1: the adapter's subnet
      {"10.77.1.0", 24, 5, 10},  // 2: the same, cheaper
      {"10.77.0.0", 16, 5, 0},   // 3: shorter, cheapest
      {"10.77.2.0", 24, 6, 0},   // 4: another interface's subnet
      {"10.77.1.9", 32, 5, 50},  // 5: a host route
  };
  std::vector<MIB_IPFORWARD_ROW2> routes;
  for (const Route& route : table) {
    MIB_IPFORWARD_ROW2 row{};
    row.DestinationPrefix.Prefix.si_family = AF_INET;
    row.DestinationPrefix.Prefix.Ipv4.sin_addr.s_addr = inetAddr(route.prefix);
    row.DestinationPrefix.PrefixLength = route.length;
    row.InterfaceIndex = route.interfaceIndex;
    row.Metric = route.metric;
    routes.push_back(row);
  }
  struct Row {
    const char* name;
    const char* destination;
    std::uint32_t interfaceIndex;
    int route;  // -1: none
  };
  const Row rows[] = {
      {"on_the_subnet_the_cheaper_of_equal_prefixes", "10.77.1.20", 5, 2},
      {"a_host_route_is_longest", "10.77.1.9", 5, 5},
      {"the_wider_prefix_where_no_narrower_holds_it", "10.77.3.4", 5, 3},
      {"off_subnet_the_default_route", "169.254.7.7", 5, 0},
      {"another_interface_has_no_default_route", "169.254.7.7", 6, -1},
      {"another_interface_has_its_own_subnet", "10.77.2.8", 6, 4},
      {"any_interface", "10.77.2.8", 0, 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::optional<MIB_IPFORWARD_ROW2> best = bestRouteOf(routes, inetAddr(row.destination), row.interfaceIndex);
    // -1 in the row means no route may be returned, and any other index means one must be.
    ASSERT_EQ(best.has_value(), row.route >= 0);
    if (!best) continue;
    const MIB_IPFORWARD_ROW2& expected = routes[static_cast<std::size_t>(row.route)];
    // No two routes of the table share prefix length, interface and metric, so these three fields
    // identify the expected route.
    EXPECT_EQ(best->DestinationPrefix.PrefixLength, expected.DestinationPrefix.PrefixLength);
    EXPECT_EQ(best->InterfaceIndex, expected.InterfaceIndex);
    EXPECT_EQ(best->Metric, expected.Metric);
  }
}

TEST(WindowsReachabilityProbe, TheNeighbourRowDecidesAfterASilentProbe) {
  struct Row {
    const char* name;
    bool present;
    NL_NEIGHBOR_STATE state;
    bool zeroMac;
    milliseconds since;
    NeighbourVerdict verdict;
  };
  // The bound given to judgeNeighbourRow is 10000 ms: early (1100) lies within it, and late
  // (10100) lies past it.
  const milliseconds early{1100};
  const milliseconds late{10100};
  // A missing row, or a MAC of all zeros, means no host whatever the state. Reachable and
  // Permanent mean a host holds the address. Probe and Delay ask for another read, but past the
  // bound the verdict is that it cannot tell. Stale cannot tell, and Unreachable means no host.
  const Row rows[] = {
      {"no_row", false, NlnsReachable, false, early, NeighbourVerdict::NoHost},
      {"unanswered_shows_zeros_whatever_the_state", true, NlnsStale, true, early, NeighbourVerdict::NoHost},
      {"reachable_with_zeros", true, NlnsReachable, true, early, NeighbourVerdict::NoHost},
      {"reachable", true, NlnsReachable, false, early, NeighbourVerdict::HostHolds},
      {"permanent", true, NlnsPermanent, false, early, NeighbourVerdict::HostHolds},
      {"checked_again", true, NlnsProbe, false, early, NeighbourVerdict::ReadAgain},
      {"delay", true, NlnsDelay, false, early, NeighbourVerdict::ReadAgain},
      {"checked_again_past_the_bound", true, NlnsDelay, false, late, NeighbourVerdict::CannotTell},
      {"earlier_host_not_checked", true, NlnsStale, false, early, NeighbourVerdict::CannotTell},
      {"unreachable", true, NlnsUnreachable, false, early, NeighbourVerdict::NoHost},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::optional<MIB_IPNET_ROW2> entry;
    if (row.present) {
      entry.emplace();
      entry->State = row.state;
      entry->PhysicalAddressLength = 6;
      // Setting one byte is enough to make the six-byte MAC nonzero; otherwise all six bytes stay
      // zero.
      if (!row.zeroMac) entry->PhysicalAddress[5] = 0x42;
    }
    EXPECT_EQ(judgeNeighbourRow(entry, row.since, milliseconds(10000)), row.verdict);
  }
}

TEST(WindowsErrorText, TheSystemsTextWithoutItsLineBreakOrNoneForAnUnknownCode) {
  WindowsErrorText text;
  const std::optional<std::string> known = text.describe(ERROR_ACCESS_DENIED);
  ASSERT_TRUE(known.has_value());
  EXPECT_FALSE(known->empty());
  // The system's text must arrive without its trailing line break.
  EXPECT_NE(known->back(), '\n');
  // A code the test expects the system not to know gives no text at all, rather than an empty
  // string.
  EXPECT_FALSE(text.describe(0x2000ABCDu).has_value());
}

}  // namespace
}  // namespace netvell
