// The Linux interface tables read in namespaces of our own, entered by the test's thread:
// what `ip` set up there is what the listings must show. The listings only read.
#include "link/net/linux_interface_tables.h"

#include <arpa/inet.h>
#include <net/if.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/net/support/netns_lab.h"

namespace netvell::testing {
namespace {

// The literal is split so that each \x escape ends before a following hex-digit letter such as 'f'
// or 'd', which the escape would otherwise swallow.
const std::string kAlias =
    "Pr\xC3\xBC"
    "fstand-S\xC3\xBC"
    "d";  // UTF-8, passed on unchanged

// The order of the listing is kept, so that comparing the result checks the order of the adapters
// as well as their names.
std::vector<std::string> namesOf(const std::vector<AdapterAddresses>& adapters) {
  std::vector<std::string> names;
  for (const AdapterAddresses& adapter : adapters) {
    names.push_back(adapter.adapterName);
  }
  return names;
}

std::vector<std::string> textsOf(const std::vector<ListedAddress>& addresses) {
  std::vector<std::string> texts;
  for (const ListedAddress& address : addresses) {
    texts.push_back(address.text);
  }
  return texts;
}

bool contains(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// A namespace with lo and three adapters, each a veth to a namespace of peers:
// tab-alias (an alias, a fixed hardware address, one address), tab-noip (no IPv4 address) and
// tab-two (two addresses, MTU 1400, the default route).
class LinuxInterfaceTablesTest : public NetnsTest {
 protected:
  // NetnsTest::SetUp may skip the test or fail it; building the lab then would act on a lab that
  // is not there.
  void SetUp() override {
    NetnsTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    // The test keeps the names that addNamespace returns, and an empty name means that no
    // namespace was made.
    host_ = lab().addNamespace("tables");
    const std::string peers = lab().addNamespace("peers");
    ASSERT_FALSE(host_.empty());
    ASSERT_FALSE(peers.empty());
    // Each host-side adapter is one end of a veth pair whose other end sits in `peers`.
    ASSERT_TRUE(lab().addVeth(host_, "tab-alias", peers, "peer-alias"));
    ASSERT_TRUE(lab().addVeth(host_, "tab-noip", peers, "peer-noip"));
    ASSERT_TRUE(lab().addVeth(host_, "tab-two", peers, "peer-two"));
    // The alias is what the listing must give as tab-alias's friendly name.
    ASSERT_TRUE(lab().ip(host_, "link set tab-alias alias " + kAlias));
    ASSERT_TRUE(lab().ip(host_, "link set tab-alias address 02:00:00:77:04:01"));
    ASSERT_TRUE(lab().ip(host_, "link set tab-two mtu 1400"));
    ASSERT_TRUE(lab().addAddress(host_, "tab-alias", "10.77.4.1/24"));
    ASSERT_TRUE(lab().addAddress(host_, "tab-two", "10.77.5.1/24"));
    ASSERT_TRUE(lab().addAddress(host_, "tab-two", "10.77.6.1/23"));
    ASSERT_TRUE(lab().ip(host_, "route add default via 10.77.5.254 dev tab-two"));
  }

  std::string host_;
  LinuxInterfaceTables tables_;
};

TEST_F(LinuxInterfaceTablesTest, AddressListingShowsWhatWasSetUp) {
  // The scope moves only this thread into the namespace for its lifetime.
  NamespaceScope inHost(host_);
  ASSERT_TRUE(inHost.entered());
  std::vector<AdapterAddresses> adapters;

  // A result of 0 is success; kListingNoData is the result for a namespace with nothing to list.
  ASSERT_EQ(tables_.listAddresses(ListingFamily::Inet, adapters), 0u);

  // lo comes first, then the adapters in the order they were created.
  ASSERT_EQ(namesOf(adapters), (std::vector<std::string>{"lo", "tab-alias", "tab-noip", "tab-two"}));
  for (std::size_t i = 0; i < adapters.size(); ++i) {
    SCOPED_TRACE(adapters[i].adapterName);
    // if_nametoindex resolves in the thread's current namespace, which is host_ here.
    EXPECT_EQ(adapters[i].ifIndex, if_nametoindex(adapters[i].adapterName.c_str()));
    EXPECT_GT(adapters[i].length, 0u);
    EXPECT_FALSE(adapters[i].description.empty());
    EXPECT_EQ(adapters[i].ipv6IfIndex, adapters[i].ifIndex);
    EXPECT_EQ(adapters[i].zoneIndices[2], adapters[i].ifIndex);
  }
  const AdapterAddresses& lo = adapters[0];
  const AdapterAddresses& alias = adapters[1];
  const AdapterAddresses& noIp = adapters[2];
  const AdapterAddresses& two = adapters[3];
  // lo has no alias, so its friendly name is its adapter name.
  EXPECT_EQ(lo.friendlyName, "lo");
  EXPECT_EQ(textsOf(lo.unicast), (std::vector<std::string>{"127.0.0.1"}));
  EXPECT_EQ(lo.description, "Loopback interface");

  EXPECT_EQ(alias.friendlyName, kAlias);
  EXPECT_EQ(alias.description, "Virtual Ethernet adapter");
  EXPECT_EQ(textsOf(alias.unicast), (std::vector<std::string>{"10.77.4.1"}));
  EXPECT_EQ(alias.physicalAddress, (std::vector<std::uint8_t>{0x02, 0x00, 0x00, 0x77, 0x04, 0x01}));
  // 1500 is the veth default, since only tab-two's MTU was changed.
  EXPECT_EQ(alias.mtu, 1500u);
  EXPECT_NE(alias.flags & IFF_UP, 0u);
  EXPECT_GE(alias.multicastCount, 1u) << "the all-hosts group of this namespace";

  // tab-noip has no alias either, so it also falls back to its name.
  EXPECT_EQ(noIp.friendlyName, "tab-noip");
  EXPECT_TRUE(noIp.unicast.empty());
  EXPECT_TRUE(noIp.prefixes.empty());

  // The addresses come in the order they were added.
  EXPECT_EQ(textsOf(two.unicast), (std::vector<std::string>{"10.77.5.1", "10.77.6.1"}));
  ASSERT_TRUE(two.unicast[0].isIpv4);
  EXPECT_EQ(two.unicast[0].ipv4, htonl(0x0A4D0501));
  EXPECT_EQ(two.mtu, 1400u);
  EXPECT_FALSE(contains(textsOf(two.prefixes), "0.0.0.0")) << "the default route is no on-link prefix";
  EXPECT_TRUE(contains(textsOf(two.prefixes), "10.77.5.0"));
  // These are the prefix texts that the listing gives for the two addresses.
  EXPECT_TRUE(contains(textsOf(two.prefixes), "10.77.6.1"));
}

TEST_F(LinuxInterfaceTablesTest, Ipv6ListingListsEveryLinkWithItsIpv6AddressesOnly) {
  NamespaceScope inHost(host_);
  ASSERT_TRUE(inHost.entered());
  std::vector<AdapterAddresses> adapters;

  // The IPv6 listing still holds all four links, including tab-noip, which has no IPv4 address.
  ASSERT_EQ(tables_.listAddresses(ListingFamily::Inet6, adapters), 0u);

  ASSERT_EQ(namesOf(adapters), (std::vector<std::string>{"lo", "tab-alias", "tab-noip", "tab-two"}));
  // Loopback's only IPv6 address is ::1, with no link-local address beside it.
  EXPECT_EQ(textsOf(adapters[0].unicast), (std::vector<std::string>{"::1"}));
  EXPECT_EQ(adapters[1].friendlyName, kAlias);
  // Link-local addresses come as the kernel sees the carrier, so their number is not fixed here.
  for (const AdapterAddresses& adapter : adapters) {
    SCOPED_TRACE(adapter.adapterName);
    for (const ListedAddress& address : adapter.unicast) {
      EXPECT_FALSE(address.isIpv4) << address.text;
    }
  }
}

// /proc/net follows the process's first thread; a listing must follow the calling thread.
TEST_F(LinuxInterfaceTablesTest, ReadsTheNamespaceOfTheCallingThread) {
  std::vector<AdapterAddresses> adapters;
  // The starting value is non-zero, so a thread that cannot enter the namespace leaves a failing
  // result.
  std::uint32_t result = 1;
  // The main thread stays in the lab's own namespace. Only the worker enters host_, so /proc/self
  // data would show the wrong namespace.
  std::thread worker([&] {
    NamespaceScope inHost(host_);
    if (inHost.entered()) {
      result = tables_.listAddresses(ListingFamily::Inet, adapters);
    }
  });
  // Joining before the checks makes the worker's writes to result and adapters visible here.
  worker.join();

  ASSERT_EQ(result, 0u);
  ASSERT_EQ(adapters.size(), 4u);
  for (const AdapterAddresses& adapter : adapters) {
    SCOPED_TRACE(adapter.adapterName);
    EXPECT_EQ(adapter.multicastCount, 1u) << "only the all-hosts group is joined here";
  }
}

TEST_F(LinuxInterfaceTablesTest, InfoListingLeavesOutLoopbackAndFindsTheGateway) {
  NamespaceScope inHost(host_);
  ASSERT_TRUE(inHost.entered());
  std::vector<AdapterInfo> adapters;

  // listInfo leaves out lo, so only the three veth adapters come back.
  ASSERT_EQ(tables_.listInfo(adapters), 0u);

  ASSERT_EQ(adapters.size(), 3u);
  struct Row {
    const char* name;
    const char* address;
    const char* mask;
    const char* gateway;
  };
  // Rows are compared by position, so the info listing must keep the order tab-alias, tab-noip,
  // tab-two. An adapter without an address shows zeros. tab-two reports its first address with
  // that address's /24 mask, and its gateway comes from the default route.
  const Row rows[] = {{"tab-alias", "10.77.4.1", "255.255.255.0", "0.0.0.0"},
                      {"tab-noip", "0.0.0.0", "0.0.0.0", "0.0.0.0"},
                      {"tab-two", "10.77.5.1", "255.255.255.0", "10.77.5.254"}};
  for (std::size_t i = 0; i < adapters.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(adapters[i].adapterName, rows[i].name);
    EXPECT_EQ(adapters[i].description, "Virtual Ethernet adapter");
    EXPECT_EQ(adapters[i].ipAddress, rows[i].address);
    EXPECT_EQ(adapters[i].ipMask, rows[i].mask);
    EXPECT_EQ(adapters[i].gateway, rows[i].gateway);
  }
}

TEST_F(LinuxInterfaceTablesTest, NamespaceWithoutAddressesHasNoData) {
  const std::string bare = lab().addNamespace("bare");
  ASSERT_FALSE(bare.empty());
  // Removing lo's addresses leaves the namespace without any address at all.
  ASSERT_TRUE(lab().ip(bare, "address flush dev lo"));
  NamespaceScope inBare(bare);
  ASSERT_TRUE(inBare.entered());
  std::vector<AdapterAddresses> adapters;
  std::vector<AdapterInfo> info;

  // Even with the family left open, nothing is found, and the output vector stays empty.
  EXPECT_EQ(tables_.listAddresses(ListingFamily::Unspecified, adapters), kListingNoData);
  EXPECT_TRUE(adapters.empty());
  EXPECT_EQ(tables_.listInfo(info), kListingNoData);
}

// Returns the first entry with the exact name, or null when there is none. The pointer stays valid
// only while the vector is not changed.
const AdapterInfo* infoOf(const std::vector<AdapterInfo>& adapters, const std::string& name) {
  const auto found = std::find_if(adapters.begin(), adapters.end(),
                                  [&](const AdapterInfo& adapter) { return adapter.adapterName == name; });
  return found == adapters.end() ? nullptr : &*found;
}

// A host as a container host or a router has it: a bridge with veth ports, a link that is
// down, a tun without broadcast, two ports aliased alike and one aliased like another's name, and a default route built on a nexthop object (compatibility mode off,
// so the route carries no hops of its own).
TEST_F(LinuxInterfaceTablesTest, ListingsGiveTheFactsThatDecideWhatTheChoiceOffers) {
  const std::string peers = lab().addNamespace("ports");
  ASSERT_FALSE(peers.empty());
  ASSERT_TRUE(lab().ip(host_, "link add br-lab type bridge"));
  ASSERT_TRUE(lab().ip(host_, "link set br-lab up"));
  ASSERT_TRUE(lab().addVeth(host_, "port-a", peers, "far-a"));
  ASSERT_TRUE(lab().addVeth(host_, "port-b", peers, "far-b"));
  // Enslaving the two veth ends makes br-lab their master, which the info listing reports as
  // portOf.
  ASSERT_TRUE(lab().ip(host_, "link set port-a master br-lab"));
  ASSERT_TRUE(lab().ip(host_, "link set port-b master br-lab"));
  ASSERT_TRUE(lab().addAddress(host_, "br-lab", "10.77.8.1/24"));
  ASSERT_TRUE(lab().addVeth(host_, "down-a", peers, "far-down"));
  // The link is set down explicitly so that it lists as not up.
  ASSERT_TRUE(lab().ip(host_, "link set down-a down"));
  // A tun device is point-to-point, so its link carries no broadcast flag.
  ASSERT_TRUE(lab().ip(host_, "tuntap add dev tun-a mode tun"));
  ASSERT_TRUE(lab().ip(host_, "link set tun-a up"));
  ASSERT_TRUE(lab().ip(host_, "link set port-a alias uplink"));
  ASSERT_TRUE(lab().ip(host_, "link set port-b alias uplink"));
  // tab-noip takes an alias that is equal to another adapter's name.
  ASSERT_TRUE(lab().ip(host_, "link set tab-noip alias tab-two"));
  ASSERT_TRUE(lab().ip(host_, "route del default"));
  ASSERT_TRUE(lab().ip(host_, "nexthop add id 5 via 10.77.4.254 dev tab-alias"));
  ASSERT_TRUE(lab().ip(host_, "route add default nhid 5"));
  // The sysctl runs as a lab process inside host_. The test waits up to 5 s for it to exit with 0
  // and shows its stderr on failure.
  ProcessSpec compatibilityOff(host_, {"sysctl", "-q", "-w", "net.ipv4.nexthop_compat_mode=0"});
  compatibilityOff.readyLine.clear();
  LabProcess* sysctl = lab().start(compatibilityOff);
  ASSERT_NE(sysctl, nullptr);
  ASSERT_EQ(sysctl->waitExit(std::chrono::seconds(5)), 0) << sysctl->errorOutput();
  NamespaceScope inHost(host_);
  ASSERT_TRUE(inHost.entered());
  std::vector<AdapterInfo> info;
  std::vector<AdapterAddresses> addresses;

  ASSERT_EQ(tables_.listInfo(info), 0u);
  ASSERT_EQ(tables_.listAddresses(ListingFamily::Inet, addresses), 0u);

  struct Row {
    const char* name;
    bool up;
    bool broadcast;
    const char* portOf;
  };
  const Row rows[] = {{"br-lab", true, true, ""},   {"port-a", true, true, "br-lab"}, {"port-b", true, true, "br-lab"},
                      {"down-a", false, true, ""},  {"tun-a", true, false, ""},       {"tab-alias", true, true, ""}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The ASSERT stops this row before a null pointer would be dereferenced.
    const AdapterInfo* adapter = infoOf(info, row.name);
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->up, row.up);
    EXPECT_EQ(adapter->broadcast, row.broadcast);
    EXPECT_EQ(adapter->portOf, row.portOf);
  }
  EXPECT_EQ(infoOf(info, "tab-alias")->gateway, "10.77.4.254") << "the gateway of the nexthop object";
  // With the old default route deleted, tab-two no longer has a gateway.
  EXPECT_EQ(infoOf(info, "tab-two")->gateway, "0.0.0.0");

  std::vector<std::string> friendlyNames;
  for (const AdapterAddresses& adapter : addresses) {
    friendlyNames.push_back(adapter.friendlyName);
  }
  // Each of these names occurs exactly once, so no adapter takes a duplicated alias or an alias
  // equal to another adapter's name.
  for (const char* name : {"port-a", "port-b", "tab-noip", "tab-two"}) {
    EXPECT_EQ(std::count(friendlyNames.begin(), friendlyNames.end(), name), 1) << name;
  }
  EXPECT_FALSE(contains(friendlyNames, "uplink"));
}

}  // namespace
}  // namespace netvell::testing
