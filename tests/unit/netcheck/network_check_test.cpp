// The network check: the readers of the kernel's texts over canned texts, the findings over
// facts built in the test, and the JSON that scripts read.
#include "netcheck/network_check.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <linux/if.h>
#include <linux/if_arp.h>
#include <linux/rtnetlink.h>
#include <netinet/in.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "link/datagrams.h"
#include "netcheck/linux_network_facts.h"
#include "netcheck/network_text.h"
#include "tests/unit/netcheck/finding_lists.h"

namespace netvell::netcheck {
namespace {

using testing::kindsOf;
using testing::ofKind;
using testing::only;

// ---- Readers ----

TEST(NetworkFactsReaders, SysctlInteger) {
  // Only a single integer, with optional blanks around it and a line feed after it, parses. Words,
  // a second value or trailing characters give nullopt.
  struct Row {
    const char* name;
    const char* text;
    std::optional<int> value;
  };
  const Row rows[] = {
      {"value and line feed", "1\n", 1},     {"blanks around", "  2 \n", 2},     {"zero", "0", 0},
      {"empty", "", std::nullopt},           {"word", "strict\n", std::nullopt}, {"two values", "1 2\n", std::nullopt},
      {"trailing junk", "1x", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(parseSysctlInteger(row.text), row.value);
  }
}

// Writes the address into the bytes through inet_pton. The return value is not checked, so the
// text must be a valid address of the family.
RawAddress raw(int family, const char* text) {
  RawAddress address;
  address.family = static_cast<std::uint8_t>(family);
  inet_pton(family, text, address.bytes.data());
  return address;
}

// As a little-endian kernel writes the table (the words of each address as the processor holds them).
const char* const kUdpTable =
    "   sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode ref pointer drops\n"
    "  112: 00000000:77FE 00000000:0000 07 00000000:00000000 00:00000000 00000000  1000        0 40123 2 0000000000000000 0\n"
    "  113: 0100007F:77FE 00000000:0000 07 00000000:00000000 00:00000000 00000000     0        0 40124 2 0000000000000000 0\n"
    "  114: 0500000A:0035 00000000:0000 07 00000000:00000000 00:00000000 00000000   101        0 40125 2 0000000000000000 0\n"
    "  115: 0500000A:77FE 00000000:0000 07 00000000:00000000 00:00000000 00000000\n"  // cut short
    "  116: 0500000Z:77FE 00000000:0000 07 00000000:00000000 00:00000000 00000000  1000        0 40127 2 0 0\n"  // bad
                                                                                                                 // digit
    "  117: 0500000A:177FE 00000000:0000 07 00000000:00000000 00:00000000 00000000 1000        0 40128 2 0 0\n"  // port
                                                                                                                 // too
                                                                                                                 // large
    "  118: 0500000A:77FE 0200000A:77FE 01 00000000:00000000 00:00000000 00000000   0          0 40129 2 0 0";  // no
                                                                                                                // final
                                                                                                                // feed

const char* const kUdp6Table =
    "  sl  local_address                         remote_address                        st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode ref pointer drops\n"
    "  301: 00000000000000000000000000000000:77FE 00000000000000000000000000000000:0000 07 00000000:00000000 00:00000000 00000000     0        0 50111 2 0000000000000000 0\n"
    "  302: 0000000000000000FFFF00000500000A:77FE 00000000000000000000000000000000:0000 07 00000000:00000000 00:00000000 00000000  1000        0 50112 2 0000000000000000 0\n"
    "  303: 000000000000000000000000000000:77FE 00000000000000000000000000000000:0000 07 00000000:00000000 00:00000000 00000000  1000        0 50113 2 0 0\n";  // 30 digits

TEST(NetworkFactsReaders, UdpTableKeepsWellFormedLinesOfThePort) {
  const std::vector<PortSocket> ipv4 = socketsOnPort(kUdpTable, kDevicePort);
  ASSERT_EQ(ipv4.size(), 3u);
  EXPECT_EQ(ipv4[0].local, raw(AF_INET, "0.0.0.0"));
  EXPECT_EQ(ipv4[0].uid, 1000u);
  EXPECT_EQ(ipv4[0].inode, 40123u);
  EXPECT_EQ(ipv4[1].local, raw(AF_INET, "127.0.0.1"));
  EXPECT_EQ(ipv4[2].local, raw(AF_INET, "10.0.0.5"));
  EXPECT_EQ(ipv4[2].inode, 40129u);

  // The line with only 30 digits is dropped. The IPv4-mapped address stays an IPv6 address.
  const std::vector<PortSocket> ipv6 = socketsOnPort(kUdp6Table, kDevicePort);
  ASSERT_EQ(ipv6.size(), 2u);
  EXPECT_EQ(ipv6[0].local, raw(AF_INET6, "::"));
  EXPECT_EQ(ipv6[1].local, raw(AF_INET6, "::ffff:10.0.0.5"));
  EXPECT_EQ(ipv6[1].uid, 1000u);

  EXPECT_TRUE(socketsOnPort("", kDevicePort).empty());
  // Port 53 matches only the one line whose port field differs from the others.
  EXPECT_EQ(socketsOnPort(kUdpTable, 53).size(), 1u);
}

// Exactly two non-negative numbers, separated by blanks or a tab, make a range. The kernel's
// closed range 1 0 is kept as written, with low above high.
TEST(NetworkFactsReaders, PingGroupRange) {
  struct Row {
    const char* name;
    const char* text;
    std::optional<EchoFacts::GroupRange> range;
  };
  const Row rows[] = {
      {"closed, as the kernel writes it", "1\t0\n", EchoFacts::GroupRange{1, 0}},
      {"open", "0 2147483647\n", EchoFacts::GroupRange{0, 2147483647}},
      {"empty", "", std::nullopt},
      {"one number", "1\n", std::nullopt},
      {"three numbers", "1 2 3\n", std::nullopt},
      {"negative", "-1 5\n", std::nullopt},
      {"words", "a b\n", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(parsePingGroupRange(row.text), row.range);
  }
}

// Only the CapEff line is read, as hex. Other Cap lines are ignored, and a missing line, non-hex
// digits or an empty value give nullopt.
TEST(NetworkFactsReaders, EffectiveCapabilities) {
  const std::string status =
      "Name:\tnetvell-cli\nCapInh:\t0000000000000000\nCapPrm:\t000001ffffffffff\nCapEff:\t0000000000002000\n"
      "CapBnd:\t000001ffffffffff\n";
  EXPECT_EQ(parseEffectiveCapabilities(status), 0x2000u);
  EXPECT_EQ(parseEffectiveCapabilities("CapEff:\t000001ffffffffff"), 0x1ffffffffffu) << "last line without feed";
  EXPECT_EQ(parseEffectiveCapabilities("Name:\tx\nCapPrm:\t0000000000002000\n"), std::nullopt);
  EXPECT_EQ(parseEffectiveCapabilities("CapEff:\tzz\n"), std::nullopt);
  EXPECT_EQ(parseEffectiveCapabilities("CapEff:\t\n"), std::nullopt);
  EXPECT_EQ(parseEffectiveCapabilities(""), std::nullopt);
}

// Only socket:[digits] gives an inode. An empty, partial or non-digit bracket, or another kind of
// link, gives nullopt.
TEST(NetworkFactsReaders, SocketInode) {
  EXPECT_EQ(parseSocketInode("socket:[40123]"), 40123u);
  EXPECT_EQ(parseSocketInode("socket:[]"), std::nullopt);
  EXPECT_EQ(parseSocketInode("socket:[12a]"), std::nullopt);
  EXPECT_EQ(parseSocketInode("socket:[12"), std::nullopt);
  EXPECT_EQ(parseSocketInode("pipe:[40123]"), std::nullopt);
  EXPECT_EQ(parseSocketInode("/dev/null"), std::nullopt);
}

// ---- Findings ----

constexpr std::uint32_t kEthernetUp = IFF_UP | IFF_BROADCAST | IFF_MULTICAST | IFF_RUNNING | IFF_LOWER_UP;
// The uid the Machine runs as, which is also its one group.
constexpr std::uint32_t kUid = 1000;

// A machine with loopback and whatever the test adds; every setting benign until changed.
class Machine {
 public:
  // Starts from benign facts. The reverse-path filter is off. The socket list is read and empty;
  // resetting it means it could not be read. The ping range is open and contains our group.
  // Loopback takes index 1.
  Machine() {
    facts.reversePath.all = 0;
    facts.portSockets.emplace();
    facts.ourUid = kUid;
    facts.echo.pingGroups = EchoFacts::GroupRange{0, 2147483647};
    facts.echo.ourGroups = {kUid};
    link(1, "lo", IFF_UP | IFF_LOOPBACK | IFF_LOWER_UP, ARPHRD_LOOPBACK);
    address(1, "127.0.0.1", 8);
  }

  LinkRecord& link(std::uint32_t index, const std::string& name, std::uint32_t flags = kEthernetUp,
                   std::uint16_t type = ARPHRD_ETHER, const std::string& kind = "") {
    LinkRecord record;
    record.index = index;
    record.name = name;
    record.flags = flags;
    record.type = type;
    record.kind = kind;
    // operState follows IFF_LOWER_UP. Tests that need another state set it through the returned
    // reference.
    record.operState = (flags & IFF_LOWER_UP) != 0 ? IF_OPER_UP : IF_OPER_DOWN;
    facts.tables.links.push_back(record);
    // Each link gets a readable per-adapter reverse-path value of 0.
    facts.reversePath.byInterface.emplace_back(name, 0);
    // The reference points into the vector, so hold it only until the next link or route is added.
    return facts.tables.links.back();
  }

  void address(std::uint32_t index, const char* text, std::uint8_t length) {
    facts.tables.addresses.push_back(AddressRecord{index, length, raw(AF_INET, text)});
  }

  RouteRecord& route(std::uint8_t length, std::uint32_t index, std::uint32_t table = RT_TABLE_MAIN,
                     std::uint32_t metric = 0) {
    RouteRecord record;
    record.table = table;
    record.priority = metric;
    record.destinationLength = length;
    record.destination = raw(AF_INET, length == 1 ? "128.0.0.0" : "0.0.0.0");
    record.scope = RT_SCOPE_UNIVERSE;
    if (index != 0) {
      record.hops.push_back(RouteHop{index, std::nullopt});
    }
    facts.tables.routes.push_back(record);
    return facts.tables.routes.back();
  }

  void reversePath(const std::string& name, std::optional<int> value) {
    for (auto& [interfaceName, setting] : facts.reversePath.byInterface) {
      // nullopt marks the adapter's setting as unreadable.
      if (interfaceName == name) setting = value;
    }
  }

  // An ordinary adapter with one address.
  void ethernet(std::uint32_t index, const std::string& name, const char* address_, std::uint8_t length) {
    link(index, name);
    address(index, address_, length);
  }

  std::vector<Finding> check(const std::optional<std::string>& adapter = std::nullopt) const {
    return checkNetwork(facts, adapter);
  }

  NetworkFacts facts;
};

// The reverse-path values of the kinds that hold them; none for the others.
const ReversePathValues* reversePathValues(const FindingKind& kind) {
  // The requires expression picks out, at compile time, the kinds that have a values member.
  return std::visit(
      [](const auto& item) -> const ReversePathValues* {
        if constexpr (requires { item.values; }) {
          return &item.values;
        } else {
          return nullptr;
        }
      },
      kind);
}

TEST(NetworkCheck, HealthyMachineGivesOkFindingsInOrder) {
  Machine machine;
  machine.ethernet(3, "eth1", "10.0.0.5", 24);
  machine.ethernet(2, "eth0", "192.168.1.20", 24);
  machine.route(0, 2);

  const std::vector<Finding> findings = machine.check();

  // Adapters come in index order, so eth0 (index 2) comes before eth1 (index 3) even though it was
  // added later. Each adapter's readiness precedes its reverse path, and the machine-wide findings
  // follow.
  EXPECT_EQ(
      kindsOf(findings),
      (std::vector<std::string>{"adapter-ready", "reverse-path-accepts", "adapter-ready",
                                "reverse-path-accepts", "subnets-distinct",
                                "no-tunnel-default-route", "port-free", "echo-datagram"}))
      << findingsText(findings);
  EXPECT_EQ(findings[0].adapter, "eth0") << "adapters in index order, loopback left out";
  EXPECT_EQ(findings[2].adapter, "eth1");
  EXPECT_EQ(std::get<AdapterReady>(findings[2].kind).addresses,
            (std::vector<Ipv4Prefix>{{inet_addr("10.0.0.5"), 24}}));
  EXPECT_EQ(worstSeverity(findings), Severity::Ok);
}

TEST(NetworkCheck, AdapterStateAndAddress) {
  struct Row {
    const char* name;
    std::uint32_t flags;
    std::uint8_t operState;
    bool hasAddress;
    bool asked;
    std::vector<std::string> kinds;  // the adapter's own
    Severity severity;               // of each but the reverse path's
  };
  // Up, but without carrier or running.
  const std::uint32_t noCarrier = kEthernetUp & ~std::uint32_t{IFF_LOWER_UP | IFF_RUNNING};
  // Not up at all.
  const std::uint32_t down = kEthernetUp & ~std::uint32_t{IFF_UP | IFF_LOWER_UP | IFF_RUNNING};
  const std::string kPath = "reverse-path-accepts";
  const Row rows[] = {
      {"ready", kEthernetUp, IF_OPER_UP, true, false, {"adapter-ready", kPath}, Severity::Ok},
      {"driver says unknown, carrier there",
       kEthernetUp,
       IF_OPER_UNKNOWN,
       true,
       false,
       {"adapter-ready", kPath},
       Severity::Ok},
      {"down: the rest waits", down, IF_OPER_DOWN, false, false, {"adapter-down"}, Severity::Note},
      {"down and asked for", down, IF_OPER_DOWN, true, true, {"adapter-down"}, Severity::Problem},
      {"no carrier", noCarrier, IF_OPER_DOWN, true, false, {"no-link", kPath}, Severity::Note},
      {"carrier, waiting for authentication",
       kEthernetUp,
       IF_OPER_DORMANT,
       true,
       true,
       {"no-link", kPath},
       Severity::Problem},
      {"no address", kEthernetUp, IF_OPER_UP, false, false, {"no-ipv4-address", kPath}, Severity::Note},
      {"no address, asked for",
       kEthernetUp,
       IF_OPER_UP,
       false,
       true,
       {"no-ipv4-address", kPath},
       Severity::Problem},
      {"no carrier, no address",
       noCarrier,
       IF_OPER_DOWN,
       false,
       false,
       {"no-link", "no-ipv4-address", kPath},
       Severity::Note},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Machine machine;
    machine.link(2, "eth0", row.flags).operState = row.operState;
    if (row.hasAddress) machine.address(2, "10.0.0.5", 24);

    const std::vector<Finding> findings = machine.check(row.asked ? std::optional<std::string>("eth0") : std::nullopt);

    std::vector<std::string> own;
    for (const Finding& finding : findings) {
      if (finding.adapter == "eth0") {
        own.push_back(findingKindWord(finding.kind));
        // Every reverse-path setting here is 0, so that finding is Ok whatever the row.
        EXPECT_EQ(finding.severity, findingKindWord(finding.kind) == kPath ? Severity::Ok : row.severity);
      }
    }
    EXPECT_EQ(own, row.kinds);
  }
  Machine machine;
  machine.link(2, "eth0", noCarrier);
  // The no-link detail records that there was no carrier.
  EXPECT_FALSE(std::get<NoLink>(only(machine.check(), "no-link").kind).carrier);
}

TEST(NetworkCheck, OnlyLinksThatCarryTheQueryAreAdapters) {
  Machine machine;
  machine.link(2, "br0", kEthernetUp, ARPHRD_ETHER, "bridge");
  machine.address(2, "10.0.0.5", 24);
  machine.link(3, "eth0").master = 2;
  machine.link(4, "wg0", IFF_UP | IFF_POINTOPOINT | IFF_NOARP | IFF_LOWER_UP, ARPHRD_NONE, "wireguard");
  machine.link(5, "vrf-blue", kEthernetUp, ARPHRD_ETHER, "vrf");
  machine.link(6, "eth1").master = 5;  // a VRF takes no port's traffic
  machine.address(6, "10.1.0.5", 24);

  std::vector<std::string> adapters;
  for (const Finding& finding : ofKind(machine.check(), "reverse-path-accepts"))
    adapters.push_back(*finding.adapter);
  // br0 and vrf-blue count as adapters. eth0 is left out as a port of br0, and wg0 is left out as
  // point-to-point without broadcast. eth1 is kept despite its VRF master.
  EXPECT_EQ(adapters, (std::vector<std::string>{"br0", "vrf-blue", "eth1"}));

  struct Row {
    const char* asked;
    std::string kind;
    std::optional<UnusableReason> reason;
    std::string master;
  };
  // An asked adapter that is missing or unusable gives one Problem finding that names it. No
  // adapter findings are made, but the machine-wide findings remain.
  const Row rows[] = {
      {"eth9", "adapter-not-found", std::nullopt, ""},
      {"lo", "adapter-not-usable", UnusableReason::Loopback, ""},
      {"wg0", "adapter-not-usable", UnusableReason::NoBroadcast, ""},
      {"eth0", "adapter-not-usable", UnusableReason::PortOfAnother, "br0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.asked);
    const std::vector<Finding> findings = machine.check(std::string(row.asked));
    const Finding finding = only(findings, row.kind);
    EXPECT_EQ(finding.severity, Severity::Problem);
    EXPECT_EQ(finding.adapter, row.asked);
    if (row.reason) {
      EXPECT_EQ(std::get<AdapterNotUsable>(finding.kind).reason, *row.reason);
      EXPECT_EQ(std::get<AdapterNotUsable>(finding.kind).master, row.master);
    }
    EXPECT_TRUE(ofKind(findings, "reverse-path-accepts").empty()) << "no adapter findings";
    EXPECT_EQ(ofKind(findings, "echo-datagram").size(), 1u) << "the machine's findings stay";
  }

  Machine bare;
  bare.link(4, "wg0", IFF_UP | IFF_POINTOPOINT | IFF_NOARP | IFF_LOWER_UP, ARPHRD_NONE, "wireguard");
  // With no usable link at all, the machine gets a no-adapter Problem.
  EXPECT_EQ(only(bare.check(), "no-adapter").severity, Severity::Problem);
}

TEST(NetworkCheck, AskedAdapterFoundByAliasWhenNoLinkHasTheName) {
  Machine machine;
  machine.ethernet(2, "eth0", "10.0.0.5", 24);
  machine.ethernet(3, "eth1", "10.1.0.5", 24);
  // links[0] is loopback, so this alias belongs to eth0.
  machine.facts.tables.links[1].alias = "Device bench";
  machine.facts.tables.links[2].alias = "eth0";  // names win over aliases

  // The alias resolves to eth0's link. The name eth0 picks that link even though eth1's alias is
  // also eth0.
  EXPECT_EQ(only(machine.check(std::string("Device bench")), "adapter-ready").adapter, "eth0");
  EXPECT_EQ(only(machine.check(std::string("eth0")), "adapter-ready").adapter, "eth0");
}

// The effective value is the larger of all and the adapter's own value: 0 off, 1 strict, 2 loose.
// For example, all 1 and own 2 give 2, so loose is accepted. The suggested value is 2 when a
// default route exists and 0 when there is none.
TEST(NetworkCheck, ReversePathFilter) {
  enum class Default { None, ThroughThis, ThroughOther, HalvesThroughOther };
  struct Row {
    const char* name;
    std::optional<int> all;
    std::optional<int> own;
    Default route;
    std::string kind;
    Severity severity;
    std::optional<int> suggested;
  };
  const Row rows[] = {
      {"off", 0, 0, Default::ThroughOther, "reverse-path-accepts", Severity::Ok, std::nullopt},
      {"loose with a default route", 0, 2, Default::ThroughOther, "reverse-path-accepts", Severity::Ok,
       std::nullopt},
      {"strict from all", 1, 0, Default::ThroughOther, "reverse-path-strict", Severity::Warning, 2},
      {"strict from the adapter", 0, 1, Default::ThroughOther, "reverse-path-strict", Severity::Warning, 2},
      {"loose adapter wins over strict all", 1, 2, Default::ThroughOther, "reverse-path-accepts", Severity::Ok,
       std::nullopt},
      {"strict without any default route", 0, 1, Default::None, "reverse-path-strict", Severity::Warning, 0},
      {"strict, default here", 1, 1, Default::ThroughThis, "reverse-path-strict-default-here", Severity::Note,
       2},
      {"strict, halves elsewhere beat the default here", 1, 1, Default::HalvesThroughOther,
       "reverse-path-strict", Severity::Warning, 2},
      {"loose without any default route", 2, 0, Default::None, "reverse-path-loose-unrouted", Severity::Note,
       0},
      {"off without any default route", 0, 0, Default::None, "reverse-path-accepts", Severity::Ok,
       std::nullopt},
      {"adapter unreadable", 1, std::nullopt, Default::ThroughOther, "reverse-path-unknown", Severity::Note,
       std::nullopt},
      {"all unreadable", std::nullopt, 0, Default::ThroughOther, "reverse-path-unknown", Severity::Note,
       std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Machine machine;
    machine.ethernet(2, "eth0", "192.168.1.20", 24);
    machine.ethernet(3, "eth1", "10.0.0.5", 24);
    machine.facts.reversePath.all = row.all;
    machine.reversePath("eth1", row.own);
    switch (row.route) {
      case Default::None:
        break;
      case Default::ThroughThis:
        machine.route(0, 3);
        break;
      case Default::ThroughOther:
        machine.route(0, 2);
        break;
      case Default::HalvesThroughOther:
        machine.route(0, 3);
        machine.route(1, 2);
        break;
    }

    const std::vector<Finding> findings = machine.check(std::string("eth1"));

    const Finding finding = only(findings, row.kind);
    EXPECT_EQ(finding.adapter, "eth1");
    EXPECT_EQ(finding.severity, row.severity);
    if (const ReversePathValues* detail = reversePathValues(finding.kind)) {
      EXPECT_EQ(detail->suggested, row.suggested);
      EXPECT_EQ(detail->effective, std::max(*row.all, *row.own));
    }
  }
}

// eth0's /24 lies inside eth1's /16, and eth2 lies inside eth1's /16 only; all three still form
// one group through eth1. wlan0 and eth3 form a second group. eth4 overlaps only itself, and the
// down eth5 is left out.
TEST(NetworkCheck, SharedSubnetsNameTheAdaptersInGroups) {
  Machine machine;
  machine.ethernet(2, "eth0", "10.0.0.5", 24);
  machine.ethernet(3, "eth1", "10.0.7.9", 16);    // holds eth0's /24
  machine.ethernet(4, "eth2", "10.0.200.1", 24);  // inside eth1's /16 only
  machine.ethernet(5, "wlan0", "192.168.1.20", 24);
  machine.ethernet(6, "eth3", "192.168.1.30", 24);
  machine.ethernet(7, "eth4", "172.16.0.1", 24);
  machine.address(7, "172.16.0.2", 24);  // one adapter twice in its own subnet shares nothing
  machine.ethernet(8, "eth5", "192.168.1.40", 24);
  machine.facts.tables.links.back().flags &= ~std::uint32_t{IFF_UP};  // down: its routes are gone

  const std::vector<Finding> findings = machine.check();

  const std::vector<Finding> shared = ofKind(findings, "shared-subnet");
  ASSERT_EQ(shared.size(), 2u) << findingsText(findings);
  EXPECT_EQ(std::get<SharedSubnet>(shared[0].kind).members,
            (std::vector<AdapterPrefix>{{"eth0", {inet_addr("10.0.0.5"), 24}},
                                        {"eth1", {inet_addr("10.0.7.9"), 16}},
                                        {"eth2", {inet_addr("10.0.200.1"), 24}}}));
  EXPECT_EQ(std::get<SharedSubnet>(shared[1].kind).members,
            (std::vector<AdapterPrefix>{{"wlan0", {inet_addr("192.168.1.20"), 24}},
                                        {"eth3", {inet_addr("192.168.1.30"), 24}}}));
  EXPECT_EQ(shared[0].severity, Severity::Warning);
  // A shared-subnet finding belongs to the machine, not to one adapter.
  EXPECT_FALSE(shared[0].adapter);
  EXPECT_TRUE(ofKind(findings, "subnets-distinct").empty());

  // Asked for one adapter, its own group is shown; another's group is not its concern.
  Machine two;
  two.ethernet(2, "eth0", "10.0.0.5", 24);
  two.ethernet(3, "eth1", "10.0.0.6", 24);
  two.ethernet(4, "eth2", "172.16.0.1", 24);
  // Asking for eth1 still shows its group. eth2 shares with no one, so asking for it shows neither
  // a shared nor a distinct finding.
  EXPECT_EQ(ofKind(two.check(std::string("eth1")), "shared-subnet").size(), 1u);
  const std::vector<Finding> alone = two.check(std::string("eth2"));
  EXPECT_TRUE(ofKind(alone, "shared-subnet").empty());
  EXPECT_TRUE(ofKind(alone, "subnets-distinct").empty());
}

TEST(NetworkCheck, DefaultRouteThroughTunnel) {
  struct Row {
    const char* name;
    std::uint32_t flags;
    std::uint16_t type;
    const char* kind;
    std::uint8_t prefixLength;
    std::uint32_t table;
    bool tunnel;
  };
  const std::uint32_t pointToPoint = IFF_UP | IFF_POINTOPOINT | IFF_NOARP | IFF_LOWER_UP;
  // A link counts as a tunnel by its kind (wireguard, tun), by ARPHRD_PPP, or by the
  // point-to-point flag. A tap counts by its tun kind even though it is Ethernet-like. Default
  // routes in any table, such as 51820, are considered.
  const Row rows[] = {
      {"wireguard in its own table", pointToPoint, ARPHRD_NONE, "wireguard", 0, 51820, true},
      {"tun with two halves", pointToPoint, ARPHRD_NONE, "tun", 1, RT_TABLE_MAIN, true},
      {"tap bridging the far network", kEthernetUp, ARPHRD_ETHER, "tun", 0, RT_TABLE_MAIN, true},
      {"ppp without a kind", pointToPoint, ARPHRD_PPP, "", 0, RT_TABLE_MAIN, true},
      {"a plain Ethernet adapter", kEthernetUp, ARPHRD_ETHER, "", 0, RT_TABLE_MAIN, false},
      {"a point-to-point link of another kind", pointToPoint, ARPHRD_ETHER, "", 0, RT_TABLE_MAIN, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Machine machine;
    machine.ethernet(2, "eth0", "10.0.0.5", 24);
    // eth0 keeps a default route with metric 100 in every row, so the tunnel's route competes with
    // a plain one.
    machine.route(0, 2, RT_TABLE_MAIN, 100);
    machine.link(7, "vpn0", row.flags, row.type, row.kind);
    machine.route(row.prefixLength, 7, row.table);
    if (row.prefixLength == 1) machine.route(1, 7, row.table);  // the other half: still one finding

    const std::vector<Finding> findings = machine.check();

    if (!row.tunnel) {
      EXPECT_EQ(only(findings, "no-tunnel-default-route").severity, Severity::Ok);
      continue;
    }
    const Finding finding = only(findings, "default-route-through-tunnel");
    EXPECT_EQ(finding.severity, Severity::Warning);
    const auto& detail = std::get<DefaultRouteThroughTunnel>(finding.kind);
    EXPECT_EQ(detail.tunnel, "vpn0");
    EXPECT_EQ(detail.kind, row.kind);
    EXPECT_EQ(detail.table, row.table);
    EXPECT_EQ(detail.prefixLength, row.prefixLength);
    EXPECT_TRUE(ofKind(findings, "no-tunnel-default-route").empty());
  }
}

TEST(NetworkCheck, DefaultRouteThroughNexthopObjectAndUnreachableRoutes) {
  Machine machine;
  machine.ethernet(2, "eth0", "10.0.0.5", 24);
  machine.link(7, "wg0", IFF_UP | IFF_POINTOPOINT | IFF_NOARP | IFF_LOWER_UP, ARPHRD_NONE, "wireguard");
  // A default route with no hop is not a tunnel route.
  machine.route(0, 0, RT_TABLE_MAIN, 4278198272u);  // "unreachable default": no hop, no tunnel
  EXPECT_EQ(ofKind(machine.check(), "no-tunnel-default-route").size(), 1u);

  // This route's hop comes only from nexthop object 9, which points at wg0's index 7.
  machine.route(0, 0, 200).nexthopId = 9;
  NexthopRecord object;
  object.id = 9;
  object.hop.index = 7;
  machine.facts.tables.nexthops.push_back(object);
  EXPECT_EQ(std::get<DefaultRouteThroughTunnel>(only(machine.check(), "default-route-through-tunnel").kind).tunnel, "wg0");
}

TEST(NetworkCheck, PortHolders) {
  struct Row {
    const char* name;
    int family;
    const char* local;
    std::vector<SocketOwner> owners;
    std::optional<std::string> asked;
    // nullopt means the port is free. An empty inner optional means it is held with no adapter
    // named. A name means it is held for that adapter.
    std::optional<std::optional<std::string>> heldFor;  // none: port free; else the finding's adapter
  };
  const SocketOwner other{4242, "listener", false};
  const SocketOwner us{100, "netvell", true};
  const Row rows[] = {
      {"IPv4 wildcard of another process", AF_INET, "0.0.0.0", {other}, std::nullopt, std::optional<std::string>()},
      {"owner unknown", AF_INET, "0.0.0.0", {}, std::nullopt, std::optional<std::string>()},
      {"our own socket", AF_INET, "0.0.0.0", {us}, std::nullopt, std::nullopt},
      {"shared by us and a child of another program",
       AF_INET,
       "0.0.0.0",
       {us, other},
       std::nullopt,
       std::optional<std::string>()},
      {"loopback", AF_INET, "127.0.0.1", {other}, std::nullopt, std::nullopt},
      {"an adapter's address", AF_INET, "10.1.0.5", {other}, std::nullopt, std::optional<std::string>("eth1")},
      {"an address no adapter has", AF_INET, "10.9.9.9", {other}, std::nullopt, std::nullopt},
      {"IPv6 wildcard takes IPv4", AF_INET6, "::", {other}, std::nullopt, std::optional<std::string>()},
      {"IPv4-mapped wildcard", AF_INET6, "::ffff:0.0.0.0", {other}, std::nullopt, std::optional<std::string>()},
      {"IPv4-mapped adapter address",
       AF_INET6,
       "::ffff:10.0.0.5",
       {other},
       std::nullopt,
       std::optional<std::string>("eth0")},
      {"IPv6 loopback", AF_INET6, "::1", {other}, std::nullopt, std::nullopt},
      {"other adapter's address, eth0 asked", AF_INET, "10.1.0.5", {other}, std::string("eth0"), std::nullopt},
      {"wildcard, eth0 asked", AF_INET, "0.0.0.0", {other}, std::string("eth0"), std::optional<std::string>()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Machine machine;
    machine.ethernet(2, "eth0", "10.0.0.5", 24);
    machine.ethernet(3, "eth1", "10.1.0.5", 24);
    machine.facts.portSockets->push_back(PortSocket{raw(row.family, row.local), kUid, 777, row.owners});

    const std::vector<Finding> findings = machine.check(row.asked);

    if (!row.heldFor) {
      EXPECT_EQ(only(findings, "port-free").severity, Severity::Ok);
      continue;
    }
    const Finding finding = only(findings, "port-held");
    EXPECT_EQ(finding.severity, Severity::Warning);
    EXPECT_EQ(finding.adapter, *row.heldFor);
    ASSERT_EQ(std::get<PortHeld>(finding.kind).sockets.size(), 1u);
    EXPECT_EQ(std::get<PortHeld>(finding.kind).sockets[0].inode, 777u);
  }

  Machine unread;
  // Resetting the list means the sockets could not be read, which gives a port-unknown note.
  unread.facts.portSockets.reset();
  EXPECT_EQ(only(unread.check(), "port-unknown").severity, Severity::Note);
}

TEST(NetworkCheck, EchoWays) {
  struct Row {
    const char* name;
    std::optional<EchoFacts::GroupRange> range;
    std::vector<std::uint32_t> groups;
    bool raw;
    std::string kind;
  };
  // Datagram echo works when the range contains any of our groups. Otherwise raw echo is used if
  // allowed, and otherwise echo is unavailable. The closed range 1 0 contains no group.
  const Row rows[] = {
      {"open range", EchoFacts::GroupRange{0, 2147483647}, {1000}, false, "echo-datagram"},
      {"a supplementary group in range", EchoFacts::GroupRange{27, 27}, {1000, 27}, false, "echo-datagram"},
      {"closed range, raw allowed", EchoFacts::GroupRange{1, 0}, {0}, true, "echo-raw"},
      {"range unreadable, raw allowed", std::nullopt, {0}, true, "echo-raw"},
      {"closed range, no raw", EchoFacts::GroupRange{1, 0}, {1000}, false, "echo-unavailable"},
      {"range beside our groups", EchoFacts::GroupRange{100, 999}, {1000, 99}, false, "echo-unavailable"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Machine machine;
    machine.facts.echo = EchoFacts{row.range, row.groups, row.raw};
    const Finding finding = only(machine.check(), row.kind);
    EXPECT_EQ(finding.severity, row.kind == "echo-unavailable" ? Severity::Note : Severity::Ok);
  }
}

TEST(NetworkCheck, UnreadableTablesStillCheckPortAndEcho) {
  Machine machine;
  // With the tables unreadable, no adapter or route findings are made, but the port and echo
  // checks still run.
  machine.facts.tablesError = EPERM;
  machine.facts.portSockets->push_back(PortSocket{raw(AF_INET, "0.0.0.0"), 0, 5, {}});
  machine.facts.portSockets->push_back(PortSocket{raw(AF_INET, "10.0.0.5"), 0, 6, {}});

  const std::vector<Finding> findings = machine.check(std::string("eth0"));

  EXPECT_EQ(kindsOf(findings), (std::vector<std::string>{"tables-unreadable", "port-held",
                                                         "echo-datagram"}));
  EXPECT_EQ(std::get<TablesUnreadable>(findings[0].kind).error, EPERM);
  // Adapter addresses are unknown, so only the wildcard socket is reported.
  EXPECT_EQ(std::get<PortHeld>(findings[1].kind).sockets.size(), 1u) << "only the wildcard one is known to matter";
  // The worst is Problem, which can only come from tables-unreadable here.
  EXPECT_EQ(worstSeverity(findings), Severity::Problem);
}

TEST(NetworkCheck, NoAdapterWithAnIpv4AddressIsAProblemOfTheMachine) {
  Machine machine;
  machine.link(2, "eth0");
  machine.link(3, "eth1", kEthernetUp & ~std::uint32_t{IFF_UP | IFF_LOWER_UP | IFF_RUNNING});

  const std::vector<Finding> findings = machine.check();
  ASSERT_FALSE(findings.empty());
  EXPECT_EQ(findingKindWord(findings.front().kind), "no-adapter-with-ipv4") << "the machine's findings come first";
  EXPECT_EQ(findings.front().severity, Severity::Problem);
  EXPECT_EQ(findings.front().adapter, std::nullopt);
  EXPECT_EQ(findingWords(findings.front()).found, "No adapter has an IPv4 address.");
  // The machine-wide Problem does not raise the adapter's own note.
  EXPECT_EQ(only(findings, "no-ipv4-address").severity, Severity::Note) << "the adapter's own stays a note";

  // Asked for, the adapter's missing address is the problem itself.
  EXPECT_TRUE(ofKind(machine.check(std::string("eth0")), "no-adapter-with-ipv4").empty());
  // An address on any adapter, even a down one, is something to search from once it is up.
  machine.address(3, "10.0.0.5", 24);
  EXPECT_TRUE(ofKind(machine.check(), "no-adapter-with-ipv4").empty());
}

// ---- Words ----

// A machine on which every check finds something.
Machine troubledMachine() {
  // eth0.100 and eth1 share a subnet. eth2 is down, and wlan0 is up without link. tun0 carries
  // both /1 halves, and "all" is strict while eth1's own value is unreadable. A uid 0 wildcard
  // socket and a listener on eth1's address hold the port, and the ping range is closed.
  Machine machine;
  machine.ethernet(2, "eth0.100", "10.0.0.5", 24);
  machine.ethernet(3, "eth1", "10.0.0.6", 24);
  machine.link(4, "eth2", kEthernetUp & ~std::uint32_t{IFF_UP | IFF_LOWER_UP | IFF_RUNNING});
  machine.link(5, "wlan0", kEthernetUp & ~std::uint32_t{IFF_LOWER_UP});
  machine.link(6, "tun0", IFF_UP | IFF_POINTOPOINT | IFF_NOARP | IFF_LOWER_UP, ARPHRD_NONE, "tun");
  machine.route(1, 6);
  machine.facts.reversePath.all = 1;
  machine.reversePath("eth1", std::nullopt);
  machine.facts.portSockets->push_back(PortSocket{raw(AF_INET, "0.0.0.0"), 0, 5, {}});
  machine.facts.portSockets->push_back(PortSocket{raw(AF_INET, "10.0.0.6"), kUid, 6, {{4242, "listener", false}}});
  machine.facts.echo.pingGroups = EchoFacts::GroupRange{1, 0};
  return machine;
}

TEST(NetworkText, EveryFindingHasWordsAndAStableKindName) {
  std::vector<Finding> findings = troubledMachine().check();
  // An unknown adapter name and an adapter without an address add the not-found and no-address
  // kinds. A ready adapter adds the Ok kinds.
  for (const Finding& finding : checkNetwork(Machine().facts, std::string("nope"))) findings.push_back(finding);
  Machine unaddressed;
  unaddressed.link(2, "eth0");
  for (const Finding& finding : unaddressed.check()) findings.push_back(finding);
  Machine ready;
  ready.ethernet(2, "eth0", "10.0.0.5", 24);
  for (const Finding& finding : ready.check()) findings.push_back(finding);

  std::map<std::string, std::size_t> kindOfWord;  // word -> the kind's place in FindingKind
  for (const Finding& finding : findings) {
    const std::string word = findingKindWord(finding.kind);
    SCOPED_TRACE(word);
    const FindingWords text = findingWords(finding);
    EXPECT_FALSE(text.found.empty());
    EXPECT_FALSE(text.meaning.empty());
    // An action is present exactly when the severity is not Ok.
    EXPECT_EQ(text.action.empty(), finding.severity == Severity::Ok);
    // emplace keeps the first index seen for a word. A word that later appears with another
    // variant index fails this check.
    EXPECT_EQ(kindOfWord.emplace(word, finding.kind.index()).first->second, finding.kind.index())
        << "one word, one kind";
  }
  EXPECT_GE(kindOfWord.size(), 15u) << "the machines above show most kinds";
}

// Every kind FindingKind holds, each as it is default-made: none may go without words.
template <std::size_t... Index>
std::vector<Finding> oneOfEachKind(std::index_sequence<Index...>) {
  // Builds each alternative of FindingKind in its default state through in_place_index, one
  // finding per index.
  return {Finding{Severity::Note, "eth0", FindingKind(std::in_place_index<Index>)}...};
}

TEST(NetworkText, EveryKindHasWordsAndAWordOfItsOwn) {
  const std::vector<Finding> findings = oneOfEachKind(std::make_index_sequence<std::variant_size_v<FindingKind>>());
  std::set<std::string> words;
  for (const Finding& finding : findings) {
    const std::string word = findingKindWord(finding.kind);
    SCOPED_TRACE(word);
    EXPECT_TRUE(words.insert(word).second) << "one word, one kind";
    EXPECT_FALSE(findingWords(finding).found.empty());
    EXPECT_FALSE(findingWords(finding).meaning.empty());
  }
  // The JSON must parse and list every kind.
  const nlohmann::json document = nlohmann::json::parse(findingsJson(findings));
  EXPECT_EQ(document["findings"].size(), findings.size());
}

TEST(NetworkText, ActionsNameTheSettingToChange) {
  const std::vector<Finding> findings = troubledMachine().check();
  const std::string text = findingsText(findings);

  // sysctl spells the dot of a VLAN's name as a slash; "all" is strict, so the adapter's 2 wins.
  EXPECT_NE(text.find("sudo sysctl net.ipv4.conf.eth0/100.rp_filter=2 ("), std::string::npos) << text;
  // Sockets of another user are named by uid, without a process.
  EXPECT_NE(text.find("UDP port 30718 is held by a process of another user (uid 0), bound to 0.0.0.0."),
            std::string::npos);
  EXPECT_NE(text.find("eth1: The adapter's reverse-path filter setting could not be read."), std::string::npos);
  EXPECT_NE(text.find("eth1: UDP port 30718 is held by listener (pid 4242), bound to 10.0.0.6."), std::string::npos);
  EXPECT_NE(text.find("warning  Adapters eth0.100 and eth1 share an IPv4 subnet: eth0.100 (10.0.0.5/24) and eth1 "
                      "(10.0.0.6/24)."),
            std::string::npos);
  EXPECT_NE(text.find("A pair of routes covering every address leaves through tun0, a tunnel (tun)."),
            std::string::npos);

  // To switch loose mode off, "all" must come down too, or it still wins.
  Machine unrouted;
  unrouted.ethernet(2, "eth0", "10.0.0.5", 24);
  unrouted.facts.reversePath.all = 2;
  EXPECT_NE(
      findingsText(unrouted.check()).find("sudo sysctl net.ipv4.conf.eth0.rp_filter=0 net.ipv4.conf.all.rp_filter=0 ("),
      std::string::npos);
}

// What "What to do" copies: the command alone, as its text shows it, quoted where a shell
// would read a name otherwise; nothing where the action is no command or only an example.
TEST(NetworkText, CommandsPasteIntoAShellAsTheyAre) {
  Machine strict;
  strict.ethernet(2, "eth0.100", "10.0.0.5", 24);
  strict.reversePath("eth0.100", 1);
  strict.facts.reversePath.all = 1;
  Machine odd;
  odd.link(2, "a$b'c", kEthernetUp & ~static_cast<std::uint32_t>(IFF_UP | IFF_LOWER_UP));
  odd.facts.portSockets.reset();
  odd.facts.echo.pingGroups = EchoFacts::GroupRange{1, 0};
  Machine unaddressed;
  unaddressed.link(2, "eth0");
  struct Row {
    const char* name;
    Finding finding;
    const char* command;
  };
  const Row rows[] = {
      {"strict", only(strict.check(), "reverse-path-strict"),
       "sudo sysctl net.ipv4.conf.eth0/100.rp_filter=0 net.ipv4.conf.all.rp_filter=0"},
      {"down", only(odd.check(), "adapter-down"), "sudo ip link set 'a$b'\\''c' up"},
      {"port unknown", only(odd.check(), "port-unknown"), "ss -ulpn 'sport = :30718'"},
      {"echo", only(odd.check(), "echo-unavailable"), "sudo sysctl net.ipv4.ping_group_range=\"0 2147483647\""},
      {"example only", only(unaddressed.check(), "no-ipv4-address"), ""},
      {"no command", only(strict.check(), "subnets-distinct"), ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(findingCommand(row.finding), row.command);
    EXPECT_NE(findingWords(row.finding).action.find(row.command), std::string::npos) << "shown as copied";
  }
}

TEST(NetworkText, SummaryIsASentence) {
  const auto findings = [](std::initializer_list<Severity> severities) {
    std::vector<Finding> made;
    for (const Severity severity : severities) made.push_back(Finding{severity, std::nullopt, FindingKind{}});
    return made;
  };
  using enum Severity;
  struct Row {
    std::vector<Finding> findings;
    const char* text;
  };
  // Counts are grouped as problems, then warnings, then notes, with plural forms. The Ok findings
  // are given as "the other" count, and an empty list gets its own sentence.
  const Row rows[] = {
      {findings({Ok, Ok, Ok, Ok, Ok, Ok}), "All 6 findings are ok."},
      {findings({Ok}), "The one finding is ok."},
      {findings({Ok, Warning, Problem, Warning, Ok}), "1 problem and 2 warnings; the other 2 findings are ok."},
      {findings({Note, Ok}), "1 note; the other finding is ok."},
      {findings({Problem}), "1 problem."},
      {{}, "Nothing was checked."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(findingsSummary(row.findings), row.text);
  }
}

// Thousands of sockets on the port: one line, a holder per process, the first ten named.
TEST(NetworkText, PortHoldersAreGroupedByProcessAndTheirListIsCapped) {
  // Ten holders are named: flooder, the uid 0 group and eight pids from 1000 to 1007. That leaves
  // 4000 - 8 = 3992 processes counted. A holder's repeated addresses are listed once, and a holder
  // with more than one socket gives its count.
  Machine machine;
  machine.ethernet(2, "eth0", "10.0.0.5", 24);
  std::uint64_t inode = 100;
  // One process with three sockets, two of them on IPv6's wildcard.
  for (const char* address : {"0.0.0.0", "::", "::"}) {
    machine.facts.portSockets->push_back(PortSocket{raw(std::string_view(address).find(':') != std::string_view::npos ? AF_INET6 : AF_INET, address), kUid,
                                                    ++inode, {{10, "flooder", false}}});
  }
  // Two sockets of another user whose processes cannot be seen, then 4,000 processes.
  for (int i = 0; i < 2; ++i) machine.facts.portSockets->push_back(PortSocket{raw(AF_INET, "0.0.0.0"), 0, ++inode, {}});
  for (int pid = 1000; pid < 5000; ++pid) {
    machine.facts.portSockets->push_back(PortSocket{raw(AF_INET, "0.0.0.0"), kUid, ++inode, {{pid, "", false}}});
  }

  const std::string found = findingWords(only(machine.check(), "port-held")).found;
  EXPECT_EQ(found,
            "UDP port 30718 is held by flooder (pid 10), bound to 0.0.0.0 and :: (3 sockets), processes of another "
            "user (uid 0), bound to 0.0.0.0 (2 sockets), a process (pid 1000), bound to 0.0.0.0, a process (pid "
            "1001), bound to 0.0.0.0, a process (pid 1002), bound to 0.0.0.0, a process (pid 1003), bound to "
            "0.0.0.0, a process (pid 1004), bound to 0.0.0.0, a process (pid 1005), bound to 0.0.0.0, a process "
            "(pid 1006), bound to 0.0.0.0, a process (pid 1007), bound to 0.0.0.0 and 3992 more processes.");
}

TEST(NetworkText, JsonShape) {
  const std::vector<Finding> findings = troubledMachine().check();
  const nlohmann::json document = nlohmann::json::parse(findingsJson(findings));

  // worst is Warning, so the troubled machine has no Problem finding.
  EXPECT_EQ(document.at("worst"), "warning");
  const auto& listed = document.at("findings");
  ASSERT_EQ(listed.size(), findings.size());
  for (const auto& item : listed) {
    SCOPED_TRACE(item.dump());
    for (const char* key : {"severity", "kind", "adapter", "found", "meaning", "action", "details"}) {
      EXPECT_TRUE(item.contains(key)) << key;
    }
    EXPECT_TRUE(item.at("adapter").is_null() || item.at("adapter").is_string());
    EXPECT_TRUE(item.at("details").is_object());
  }
  // Finds the item by kind and adapter. The adapter is null for machine-wide findings.
  const auto byKind = [&](const std::string& kind, const nlohmann::json& adapter) {
    const auto found = std::find_if(listed.begin(), listed.end(), [&](const auto& item) {
      return item.at("kind") == kind && item.at("adapter") == adapter;
    });
    EXPECT_NE(found, listed.end()) << kind;
    return found == listed.end() ? nlohmann::json() : *found;
  };
  EXPECT_EQ(byKind("reverse-path-strict", "eth0.100").at("details"),
            nlohmann::json::parse(R"({"effective": 1, "all": 1, "suggested": 2})"));
  EXPECT_EQ(
      byKind("port-held", nullptr).at("details"),
      nlohmann::json::parse(R"({"sockets": [{"address": "0.0.0.0", "uid": 0, "otherUser": true, "processes": []}]})"));
  EXPECT_EQ(byKind("port-held", "eth1").at("details").at("sockets").at(0).at("processes"),
            nlohmann::json::parse(R"([{"pid": 4242, "name": "listener"}])"));
  EXPECT_EQ(byKind("shared-subnet", nullptr).at("details").at("members").at(1),
            nlohmann::json::parse(R"({"adapter": "eth1", "address": "10.0.0.6/24"})"));
  EXPECT_EQ(byKind("no-link", "wlan0").at("details"),
            nlohmann::json::parse(R"({"carrier": false, "operState": "down"})"));
  EXPECT_EQ(byKind("echo-unavailable", nullptr).at("details"), nlohmann::json::parse(R"({"pingGroupRange": [1, 0]})"));
  EXPECT_EQ(byKind("default-route-through-tunnel", nullptr).at("details").at("prefixLength"), 1);
  EXPECT_EQ(byKind("adapter-down", "eth2").at("severity"), "note");
}

TEST(NetworkText, NamesFromTheSystemCannotSteerTheTerminal) {
  Machine machine;
  machine.ethernet(2, "eth\x1b[2J", "10.0.0.5", 24);
  machine.facts.portSockets->push_back(PortSocket{raw(AF_INET, "0.0.0.0"), kUid, 6, {{4242, "evil\n\x1b]0;x\x07", false}}});
  const std::string text = findingsText(machine.check());
  // Control characters in names become escapes such as \x1b, \n and \x07, so no escape byte
  // reaches the terminal.
  EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
  EXPECT_NE(text.find("eth\\x1b[2J: Up, with link"), std::string::npos) << text;
  EXPECT_NE(text.find("held by evil\\n\\x1b]0;x\\x07 (pid 4242)"), std::string::npos) << text;
}

TEST(NetworkText, JsonKeepsNamesThatAreNotUtf8Readable) {
  Machine machine;
  machine.ethernet(2, "eth\xff", "10.0.0.5", 24);
  const nlohmann::json document = nlohmann::json::parse(findingsJson(machine.check()));
  // The byte that is not valid UTF-8 is replaced by U+FFFD, whose UTF-8 bytes are EF BF BD, so the
  // JSON still parses.
  EXPECT_EQ(document.at("findings").at(0).at("adapter"), "eth\xEF\xBF\xBD");
}

}  // namespace
}  // namespace netvell::netcheck
