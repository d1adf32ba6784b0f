/*
 * Exercises assembleAddressListing and assembleInfoListing, which turn an InterfaceSnapshot of
 * link, address, route, nexthop, multicast and resolver records into per-adapter listings. The
 * helpers build records in kernel terms. link() derives the type from the loopback flag, route()
 * picks the family from a colon in the destination, via and on make hops with and without a
 * gateway, and byObject makes routes that point at nexthop objects by id. The tests check index
 * order, family filtering, copied link properties, prefix selection, unique friendly names, how
 * masks and gateways are derived, and the kListingNoData return when nothing qualifies.
 */
#include "link/net/interface_listing.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netinet/in.h>
#include <linux/rtnetlink.h>

#include <string>

namespace netvell {
namespace {

// This is the default for link(), and the flags a listed adapter reports are compared against it.
constexpr std::uint32_t kUpFlags = IFF_UP | IFF_BROADCAST | IFF_MULTICAST;

RawAddress raw(int family, const char* text) {
  RawAddress address;
  address.family = static_cast<std::uint8_t>(family);
  // The return value of inet_pton is not checked, so every caller passes text valid for the
  // family.
  inet_pton(family, text, address.bytes.data());
  return address;
}

LinkRecord link(std::uint32_t index, const std::string& name, std::uint32_t flags = kUpFlags) {
  LinkRecord record;
  record.index = index;
  record.name = name;
  record.flags = flags;
  record.type = (flags & IFF_LOOPBACK) != 0 ? ARPHRD_LOOPBACK : ARPHRD_ETHER;
  // 1000 plus the index, so a listing's length field shows which link it came from: 1005 for index
  // 5.
  record.messageLength = 1000 + index;
  return record;
}

LinkRecord loopback() { return link(1, "lo", IFF_UP | IFF_LOOPBACK); }

AddressRecord address(std::uint32_t index, int family, const char* text, std::uint8_t prefixLength) {
  return AddressRecord{index, prefixLength, raw(family, text)};
}

RouteRecord route(const char* destination, std::uint8_t length, std::uint32_t table, std::vector<RouteHop> hops,
                  std::uint32_t priority = 0) {
  RouteRecord record;
  // A colon in the destination means IPv6. The scope keeps its default unless scoped() sets it.
  record.destination = raw(std::string(destination).find(':') == std::string::npos ? AF_INET : AF_INET6, destination);
  record.destinationLength = length;
  record.table = table;
  record.hops = std::move(hops);
  record.priority = priority;
  return record;
}

// A hop with a gateway; on() makes an on-link hop without one.
RouteHop via(std::uint32_t index, const char* gateway) { return RouteHop{index, raw(AF_INET, gateway)}; }
RouteHop on(std::uint32_t index) { return RouteHop{index, std::nullopt}; }

RouteRecord scoped(RouteRecord record, std::uint8_t scope) {
  record.scope = scope;
  return record;
}

// A route that names a nexthop object and carries no hops of its own, as the kernel dumps it
// when the namespace's nexthop compatibility mode is off.
RouteRecord byObject(const char* destination, std::uint8_t length, std::uint32_t id) {
  RouteRecord record = route(destination, length, RT_TABLE_MAIN, {});
  // The hops stay empty, so the listing can only reach the link by looking this id up in
  // snapshot.nexthops.
  record.nexthopId = id;
  return record;
}

// A group object takes its hops from the member ids, as object 30 does through 21 and 22.
NexthopRecord object(std::uint32_t id, RouteHop hop, std::vector<std::uint32_t> group = {}) {
  return NexthopRecord{id, std::move(hop), std::move(group)};
}

std::vector<std::string> textsOf(const std::vector<ListedAddress>& addresses) {
  std::vector<std::string> texts;
  for (const ListedAddress& entry : addresses) {
    texts.push_back(entry.text);
  }
  return texts;
}

// lo, and two adapters listed by the kernel out of index order.
InterfaceSnapshot twoAdapters() {
  InterfaceSnapshot snapshot;
  // The links are given as 5, 1, 3, so the listing must sort them by index. Index 5 has two IPv4
  // addresses and one IPv6 address, and index 3 has only IPv6.
  snapshot.links = {link(5, "veth-b"), loopback(), link(3, "veth-a")};
  snapshot.addresses = {address(1, AF_INET, "127.0.0.1", 8),   address(5, AF_INET, "192.0.2.10", 24),
                        address(5, AF_INET, "192.0.2.11", 24), address(1, AF_INET6, "::1", 128),
                        address(5, AF_INET6, "fe80::5", 64),   address(3, AF_INET6, "fe80::3", 64)};
  return snapshot;
}

TEST(AddressListing, ListsEveryLinkByIndexWithTheFamilysAddressesInKernelOrder) {
  std::vector<AdapterAddresses> adapters;

  // A return of 0 means the listing has data.
  ASSERT_EQ(assembleAddressListing(ListingFamily::Inet, twoAdapters(), adapters), 0u);

  ASSERT_EQ(adapters.size(), 3u);
  EXPECT_EQ(adapters[0].adapterName, "lo");
  EXPECT_EQ(adapters[1].adapterName, "veth-a");
  EXPECT_EQ(adapters[2].adapterName, "veth-b");
  EXPECT_TRUE(adapters[1].unicast.empty());  // listed though it has no IPv4 address
  EXPECT_EQ(textsOf(adapters[2].unicast), (std::vector<std::string>{"192.0.2.10", "192.0.2.11"}));
  EXPECT_TRUE(adapters[2].unicast[0].isIpv4);
  // The stored address equals inet_addr's result, which is in network byte order.
  EXPECT_EQ(adapters[2].unicast[0].ipv4, inet_addr("192.0.2.10"));
}

TEST(AddressListing, FamilySelectsTheAddresses) {
  struct Row {
    const char* name;
    ListingFamily family;
    std::vector<std::string> veth;
  };
  // Unspecified lists IPv4 before IPv6 here because that is the order of the snapshot's address
  // records.
  const Row rows[] = {
      {"inet", ListingFamily::Inet, {"192.0.2.10", "192.0.2.11"}},
      {"inet6", ListingFamily::Inet6, {"fe80::5"}},
      {"unspecified", ListingFamily::Unspecified, {"192.0.2.10", "192.0.2.11", "fe80::5"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<AdapterAddresses> adapters;
    ASSERT_EQ(assembleAddressListing(row.family, twoAdapters(), adapters), 0u);
    ASSERT_EQ(adapters.size(), 3u);
    EXPECT_EQ(textsOf(adapters[2].unicast), row.veth);
  }
}

TEST(AddressListing, NoDataWhenNoLinkHasAnAddressOfTheFamily) {
  InterfaceSnapshot ipv6Only;
  ipv6Only.links = {loopback(), link(2, "veth-a")};
  ipv6Only.addresses = {address(2, AF_INET6, "fe80::2", 64)};
  InterfaceSnapshot fresh;  // a new namespace: lo down and without addresses
  fresh.links = {link(1, "lo", IFF_LOOPBACK)};
  // The vector is pre-filled to show that a no-data call empties it.
  std::vector<AdapterAddresses> adapters{AdapterAddresses{}};

  EXPECT_EQ(assembleAddressListing(ListingFamily::Inet, ipv6Only, adapters), kListingNoData);
  EXPECT_TRUE(adapters.empty());
  // A namespace with only lo, down and without addresses, has no data even with both families
  // allowed.
  EXPECT_EQ(assembleAddressListing(ListingFamily::Unspecified, fresh, adapters), kListingNoData);
  EXPECT_TRUE(adapters.empty());
  // Once a link has an address of the family, every link is listed, including loopback without
  // one.
  EXPECT_EQ(assembleAddressListing(ListingFamily::Inet6, ipv6Only, adapters), 0u);
  EXPECT_EQ(adapters.size(), 2u);
}

TEST(AddressListing, CarriesTheLinksOwnProperties) {
  InterfaceSnapshot snapshot = twoAdapters();
  // links[0] is veth-b at index 5, which lands at adapters[2] after sorting; links[2] is veth-a.
  LinkRecord& veth = snapshot.links[0];
  veth.alias = "Prüfstand";
  veth.kind = "veth";
  veth.mtu = 1400;
  veth.operState = 6;
  veth.ipv6Enabled = true;
  veth.hardwareAddress = {0x02, 0, 0, 0, 0, 0x05};
  LinkRecord& other = snapshot.links[2];
  // Too long to copy, so veth-a's physicalAddress stays empty rather than being cut short.
  other.hardwareAddress = std::vector<std::uint8_t>(20, 0x80);  // longer than an adapter address holds
  std::vector<AdapterAddresses> adapters;

  ASSERT_EQ(assembleAddressListing(ListingFamily::Inet, snapshot, adapters), 0u);

  const AdapterAddresses& b = adapters[2];
  EXPECT_EQ(b.length, 1005u);
  EXPECT_EQ(b.ifIndex, 5u);
  EXPECT_EQ(b.adapterName, "veth-b");
  EXPECT_EQ(b.friendlyName, "Prüfstand");
  // The veth kind gives this description; a link without a kind is described as "Ethernet
  // adapter".
  EXPECT_EQ(b.description, "Virtual Ethernet adapter");
  EXPECT_EQ(b.physicalAddress, (std::vector<std::uint8_t>{0x02, 0, 0, 0, 0, 0x05}));
  EXPECT_EQ(b.flags, kUpFlags);
  EXPECT_EQ(b.mtu, 1400u);
  EXPECT_EQ(b.ifType, unsigned{ARPHRD_ETHER});
  EXPECT_EQ(b.operStatus, 6u);
  // It equals the link index when IPv6 is enabled and is 0 otherwise.
  EXPECT_EQ(b.ipv6IfIndex, 5u);
  // Entries 1 and 2 carry the link index and all others are zero; veth-a shows 3 in entry 1.
  EXPECT_EQ(b.zoneIndices, (std::array<std::uint32_t, 16>{0, 5, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  const AdapterAddresses& a = adapters[1];
  EXPECT_EQ(a.friendlyName, "veth-a");  // no alias: the interface name
  EXPECT_EQ(a.ipv6IfIndex, 0u);
  EXPECT_TRUE(a.physicalAddress.empty());
  EXPECT_EQ(a.zoneIndices[1], 3u);
}

TEST(AddressListing, CountsPerFamilyAndResolverDataForAllButLoopback) {
  InterfaceSnapshot snapshot = twoAdapters();
  // Entries pair a link index with a count: index 5 has 2 IPv4 and 4 IPv6 multicast entries and 1
  // anycast entry.
  snapshot.ipv4Multicast = {{1, 1}, {5, 2}};
  snapshot.ipv6Multicast = {{1, 2}, {5, 4}};
  snapshot.ipv6Anycast = {{5, 1}};
  snapshot.resolver = ResolverConfig{1, 2, "lab.example"};
  struct Row {
    const char* name;
    ListingFamily family;
    std::size_t multicast;
    std::size_t anycast;
    std::size_t dnsServers;
  };
  // Unspecified adds the two families: 2 + 4 multicast and 1 + 2 resolver servers. Loopback gets
  // no servers and no suffix, and veth-a, with no multicast entries, counts 0.
  const Row rows[] = {
      {"inet", ListingFamily::Inet, 2, 0, 1},
      {"inet6", ListingFamily::Inet6, 4, 1, 2},
      {"unspecified", ListingFamily::Unspecified, 6, 1, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<AdapterAddresses> adapters;
    ASSERT_EQ(assembleAddressListing(row.family, snapshot, adapters), 0u);
    const AdapterAddresses& veth = adapters[2];
    EXPECT_EQ(veth.multicastCount, row.multicast);
    EXPECT_EQ(veth.anycastCount, row.anycast);
    EXPECT_EQ(veth.dnsServerCount, row.dnsServers);
    EXPECT_EQ(veth.dnsSuffix, "lab.example");
    EXPECT_EQ(adapters[0].dnsServerCount, 0u);
    EXPECT_EQ(adapters[0].dnsSuffix, "");
    EXPECT_EQ(adapters[1].multicastCount, 0u);
  }
}

// Only on-link destinations are prefixes: the default route and routes through a gateway are
// not, whatever link they leave by.
TEST(AddressListing, PrefixesAreOnLinkRoutesThroughTheLinkMainThenLocalInAddressOrder) {
  InterfaceSnapshot snapshot = twoAdapters();
  snapshot.routes = {
      scoped(route("192.0.2.255", 32, RT_TABLE_LOCAL, {on(5)}), RT_SCOPE_LINK),
      scoped(route("192.0.2.10", 32, RT_TABLE_LOCAL, {on(5)}), RT_SCOPE_HOST),
      scoped(route("192.0.2.0", 24, RT_TABLE_MAIN, {on(5)}), RT_SCOPE_LINK),
      route("0.0.0.0", 0, RT_TABLE_MAIN, {via(5, "192.0.2.1")}),
      scoped(route("198.51.100.0", 24, 100, {on(5)}), RT_SCOPE_LINK),  // a table of its own
      scoped(route("203.0.113.0", 24, RT_TABLE_MAIN, {on(3)}), RT_SCOPE_LINK),  // another link
      scoped(route("fe80::", 64, RT_TABLE_MAIN, {on(5)}), RT_SCOPE_LINK),
      route("10.0.0.0", 8, RT_TABLE_MAIN, {via(3, "192.0.2.4"), via(5, "192.0.2.5")}),
      scoped(byObject("198.18.0.0", 15, 40), RT_SCOPE_LINK),
  };
  snapshot.nexthops = {object(40, on(5))};
  struct Row {
    const char* name;
    ListingFamily family;
    std::vector<std::string> prefixes;
  };
  const Row rows[] = {
      {"inet", ListingFamily::Inet, {"192.0.2.0", "198.18.0.0", "192.0.2.10", "192.0.2.255"}},
      {"unspecified",
       ListingFamily::Unspecified,
       {"192.0.2.0", "198.18.0.0", "192.0.2.10", "192.0.2.255", "fe80::"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<AdapterAddresses> adapters;
    ASSERT_EQ(assembleAddressListing(row.family, snapshot, adapters), 0u);
    EXPECT_EQ(textsOf(adapters[2].prefixes), row.prefixes);
    EXPECT_TRUE(adapters[2].prefixes[0].isIpv4);
  }
}

// The confirmed friendly name must lead resolveAdapter back to the same adapter, so an alias
// that another link bears as its name or alias gives way to the interface name.
TEST(AddressListing, FriendlyNamesAreUnique) {
  struct Named {
    const char* name;
    const char* alias;
    const char* friendly;
  };
  // eth0 and eth1 share "uplink", so both fall back to their names. eth2's alias is eth0's name,
  // so it falls back too. eth3's alias is unique and is kept. eth4's alias is its own name, and
  // eth5 has none.
  const Named links[] = {{"eth0", "uplink", "eth0"},     {"eth1", "uplink", "eth1"},
                         {"eth2", "eth0", "eth2"},       {"eth3", "Werkstatt", "Werkstatt"},
                         {"eth4", "eth4", "eth4"},       {"eth5", "", "eth5"}};
  InterfaceSnapshot snapshot;
  for (std::uint32_t i = 0; i < std::size(links); ++i) {
    snapshot.links.push_back(link(i + 2, links[i].name));
    snapshot.links.back().alias = links[i].alias;
    // Every link gets an IPv4 address so that all six appear in the Inet listing.
    snapshot.addresses.push_back(address(i + 2, AF_INET, "192.0.2.1", 24));
  }
  std::vector<AdapterAddresses> adapters;

  ASSERT_EQ(assembleAddressListing(ListingFamily::Inet, snapshot, adapters), 0u);

  ASSERT_EQ(adapters.size(), std::size(links));
  for (std::size_t i = 0; i < adapters.size(); ++i) {
    SCOPED_TRACE(links[i].name);
    EXPECT_EQ(adapters[i].friendlyName, links[i].friendly);
  }
}

TEST(InfoListing, ListsAdaptersWithoutLoopbackWithFirstAddressAndMask) {
  InterfaceSnapshot snapshot = twoAdapters();
  // The IPv6 address put in front must not become the first address; veth-b reports its first IPv4
  // address, 192.0.2.10.
  snapshot.addresses.insert(snapshot.addresses.begin(), address(5, AF_INET6, "2001:db8::5", 64));
  snapshot.links[0].kind = "veth";
  std::vector<AdapterInfo> adapters;

  ASSERT_EQ(assembleInfoListing(snapshot, adapters), 0u);

  ASSERT_EQ(adapters.size(), 2u);
  EXPECT_EQ(adapters[0].adapterName, "veth-a");
  EXPECT_EQ(adapters[0].description, "Ethernet adapter");
  // veth-a has no IPv4 address, so its address, mask and gateway all read 0.0.0.0.
  EXPECT_EQ(adapters[0].ipAddress, "0.0.0.0");
  EXPECT_EQ(adapters[0].ipMask, "0.0.0.0");
  EXPECT_EQ(adapters[0].gateway, "0.0.0.0");
  EXPECT_EQ(adapters[1].adapterName, "veth-b");
  EXPECT_EQ(adapters[1].description, "Virtual Ethernet adapter");
  EXPECT_EQ(adapters[1].ipAddress, "192.0.2.10");
  EXPECT_EQ(adapters[1].ipMask, "255.255.255.0");
}

TEST(InfoListing, MaskFollowsThePrefixLength) {
  const std::pair<std::uint8_t, const char*> rows[] = {{0, "0.0.0.0"},          {1, "128.0.0.0"},
                                                       {16, "255.255.0.0"},     {23, "255.255.254.0"},
                                                       {31, "255.255.255.254"}, {32, "255.255.255.255"}};
  for (const auto& [length, mask] : rows) {
    SCOPED_TRACE(mask);
    InterfaceSnapshot snapshot;
    snapshot.links = {link(2, "eth0")};
    snapshot.addresses = {address(2, AF_INET, "10.1.2.3", length)};
    std::vector<AdapterInfo> adapters;
    ASSERT_EQ(assembleInfoListing(snapshot, adapters), 0u);
    EXPECT_EQ(adapters[0].ipMask, mask);
  }
}

TEST(InfoListing, GatewayPrefersTheDefaultRouteThroughTheAdapter) {
  struct Row {
    const char* name;
    std::vector<RouteRecord> routes;
    const char* gateway;
  };
  // A default route through eth0 wins, taken from the main table, then the lowest metric, then
  // kernel order. Without one, another route's gateway through eth0 is used. Object 30 picks
  // member 22, the one through eth0. Objects through eth1, IPv6 gateways and unknown ids give
  // 0.0.0.0.
  const Row rows[] = {
      {"none", {route("192.0.2.0", 24, RT_TABLE_MAIN, {on(2)})}, "0.0.0.0"},
      {"default_through_it",
       {route("198.51.100.0", 24, RT_TABLE_MAIN, {via(2, "192.0.2.9")}),
        route("0.0.0.0", 0, RT_TABLE_MAIN, {via(2, "192.0.2.1")})},
       "192.0.2.1"},
      {"another_route_when_no_default", {route("198.51.100.0", 24, RT_TABLE_MAIN, {via(2, "192.0.2.9")})}, "192.0.2.9"},
      {"default_through_other_link_ignored",
       {route("0.0.0.0", 0, RT_TABLE_MAIN, {via(7, "203.0.113.1")}),
        route("198.51.100.0", 24, RT_TABLE_MAIN, {via(2, "192.0.2.9")})},
       "192.0.2.9"},
      {"main_table_before_others",
       {route("0.0.0.0", 0, 100, {via(2, "192.0.2.100")}), route("0.0.0.0", 0, RT_TABLE_MAIN, {via(2, "192.0.2.1")})},
       "192.0.2.1"},
      {"lowest_metric",
       {route("0.0.0.0", 0, RT_TABLE_MAIN, {via(2, "192.0.2.2")}, 600),
        route("0.0.0.0", 0, RT_TABLE_MAIN, {via(2, "192.0.2.1")}, 100)},
       "192.0.2.1"},
      {"kernel_order_breaks_ties",
       {route("0.0.0.0", 0, RT_TABLE_MAIN, {via(2, "192.0.2.7")}),
        route("0.0.0.0", 0, RT_TABLE_MAIN, {via(2, "192.0.2.8")})},
       "192.0.2.7"},
      {"multipath_hop_through_it",
       {route("0.0.0.0", 0, RT_TABLE_MAIN, {via(7, "203.0.113.1"), via(2, "192.0.2.5")})},
       "192.0.2.5"},
      {"nexthop_object", {byObject("0.0.0.0", 0, 20)}, "192.0.2.20"},
      {"member_of_a_nexthop_group", {byObject("0.0.0.0", 0, 30)}, "192.0.2.22"},
      {"nexthop_object_through_another_link", {byObject("0.0.0.0", 0, 21)}, "0.0.0.0"},
      {"ipv6_gateway_of_a_nexthop_object", {byObject("0.0.0.0", 0, 23)}, "0.0.0.0"},
      {"unknown_nexthop_object", {byObject("0.0.0.0", 0, 99)}, "0.0.0.0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    InterfaceSnapshot snapshot;
    snapshot.links = {link(2, "eth0"), link(7, "eth1")};
    snapshot.routes = row.routes;
    // Object 21 leaves by link 7 and object 23 has an IPv6 gateway; neither can supply eth0's IPv4
    // gateway.
    snapshot.nexthops = {object(20, via(2, "192.0.2.20")), object(21, via(7, "203.0.113.21")),
                         object(22, via(2, "192.0.2.22")), object(23, RouteHop{2, raw(AF_INET6, "fe80::23")}),
                         object(30, RouteHop{}, {21, 22})};
    std::vector<AdapterInfo> adapters;
    ASSERT_EQ(assembleInfoListing(snapshot, adapters), 0u);
    EXPECT_EQ(adapters[0].gateway, std::string(row.gateway));
  }
}

// What the choice needs to pass over links that cannot carry the query.
TEST(InfoListing, SaysWhetherEachAdapterIsUpSendsBroadcastsOrIsAPort) {
  InterfaceSnapshot snapshot;
  snapshot.links = {link(2, "eth0"),
                    link(3, "eth1", IFF_BROADCAST | IFF_MULTICAST),
                    link(4, "tun0", IFF_UP | IFF_POINTOPOINT | IFF_NOARP),
                    link(5, "br0"),
                    link(6, "veth-br"),
                    link(7, "vrf-blue"),
                    link(8, "eth-vrf"),
                    link(9, "bond-port")};
  // br0 is a bridge and vrf-blue a VRF. veth-br is enslaved to the bridge, eth-vrf to the VRF, and
  // bond-port to index 42, which is not listed.
  snapshot.links[3].kind = "bridge";
  snapshot.links[4].master = 5;
  snapshot.links[5].kind = "vrf";
  snapshot.links[6].master = 7;
  snapshot.links[7].master = 42;  // a master this listing does not show
  struct Row {
    const char* name;
    bool up;
    bool broadcast;
    const char* portOf;
  };
  // eth1 lacks IFF_UP and tun0 lacks broadcast. Only a bridge master makes a port, so eth-vrf
  // shows none. An unlisted master is named by its index.
  const Row rows[] = {{"eth0", true, true, ""},         {"eth1", false, true, ""},  {"tun0", true, false, ""},
                      {"br0", true, true, ""},          {"veth-br", true, true, "br0"}, {"vrf-blue", true, true, ""},
                      {"eth-vrf", true, true, ""},      {"bond-port", true, true, "interface 42"}};
  std::vector<AdapterInfo> adapters;

  ASSERT_EQ(assembleInfoListing(snapshot, adapters), 0u);

  ASSERT_EQ(adapters.size(), std::size(rows));
  for (std::size_t i = 0; i < adapters.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(adapters[i].adapterName, rows[i].name);
    EXPECT_EQ(adapters[i].up, rows[i].up);
    EXPECT_EQ(adapters[i].broadcast, rows[i].broadcast);
    EXPECT_EQ(adapters[i].portOf, rows[i].portOf);
  }
}

TEST(InfoListing, NoDataWhenOnlyLoopbackIsThere) {
  InterfaceSnapshot snapshot;
  snapshot.links = {loopback()};
  std::vector<AdapterInfo> adapters;

  // Loopback never counts, so a snapshot with nothing else has no data and leaves the output
  // empty.
  EXPECT_EQ(assembleInfoListing(snapshot, adapters), kListingNoData);
  EXPECT_TRUE(adapters.empty());
}

}  // namespace
}  // namespace netvell
