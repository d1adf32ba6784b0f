// The network check over facts translated from the IP helper's rows: what Windows lists of its
// adapters, routes and UDP sockets gives the same findings as the kernel's tables would, and
// nothing is said of settings the system does not have.
#include "netcheck/table_row_facts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "link/datagrams.h"
#include "link/net/address_text.h"
#include "netcheck/network_text.h"
#include "tests/unit/netcheck/finding_lists.h"

namespace netvell::netcheck {
namespace {

using testing::kindsOf;
using testing::ofKind;
using testing::only;

// Sockets owned by this pid are the program's own and are not reported as holding the device port.
constexpr std::uint32_t kOurPid = 700;

Ipv4Prefix prefix(const char* address, std::uint8_t length) { return Ipv4Prefix{inetAddr(address), length}; }

// A Windows machine: loopback, and whatever the test adds; no socket on the port.
class RowMachine {
 public:
  // Every machine starts with loopback at index 1, so each test also shows that loopback stays out
  // of the findings.
  RowMachine() { adapter(1, "Loopback Pseudo-Interface 1", rownum::kTypeLoopback, {prefix("127.0.0.1", 8)}); }

  // The adapter id is built from the index, so index 7 becomes "{GUID-7}", the second name the
  // status test asks by. The reference returned is invalidated by the next push_back.
  AdapterRow& adapter(std::uint32_t index, const std::string& friendlyName, std::uint32_t type,
                      std::vector<Ipv4Prefix> addresses, std::uint32_t status = rownum::kOperUp) {
    adapters.push_back(AdapterRow{index, "{GUID-" + std::to_string(index) + "}", friendlyName, type, status,
                                  std::move(addresses)});
    return adapters.back();
  }

  void route(const char* destination, std::uint8_t length, std::uint32_t index, const char* nextHop = "0.0.0.0") {
    routes.push_back(RouteRow{prefix(destination, length), index, inetAddr(nextHop), 25});
  }

  // reversePath.exists and echo.restricted are cleared because Windows has no such settings. The
  // lookup names only pid 4242, and an empty name stands for a refused lookup.
  NetworkFacts facts() const {
    NetworkFacts facts;
    facts.reversePath.exists = false;
    facts.echo.restricted = false;
    facts.tables = snapshotOfRows(adapters, routes);
    facts.portSockets = portSocketsOfRows(udp, kDevicePort, kOurPid, [](std::uint32_t pid) {
      return pid == 4242 ? std::string("listener.exe") : std::string();  // others refused
    });
    return facts;
  }

  // Facts are rebuilt on each call, so any rows changed after construction take effect.
  std::vector<Finding> check(const std::optional<std::string>& asked = std::nullopt) const {
    return checkNetwork(facts(), asked);
  }

  std::vector<AdapterRow> adapters;
  std::vector<RouteRow> routes;
  std::vector<UdpRow> udp;
};

TEST(TableRowFacts, WindowsMachineGivesItsFindingsAndNoneOfKernelSettings) {
  RowMachine machine;
  machine.adapter(7, "Ethernet", rownum::kTypeEthernet, {prefix("192.168.1.20", 24)});
  machine.adapter(9, "Wi-Fi", rownum::kTypeWireless, {prefix("10.0.0.7", 24)});
  machine.route("0.0.0.0", 0, 9, "10.0.0.1");
  machine.route("10.0.0.0", 24, 9);

  const std::vector<Finding> findings = machine.check();

  // Findings follow index order: Ethernet (7) before Wi-Fi (9). The default route goes through
  // Wi-Fi, which is a wireless adapter and not a tunnel.
  EXPECT_EQ(kindsOf(findings), (std::vector<std::string>{"adapter-ready", "adapter-ready", "subnets-distinct",
                                                         "no-tunnel-default-route", "port-free"}))
      << findingsText(findings);
  EXPECT_EQ(findings[0].adapter, "Ethernet") << "by friendly name, in index order, loopback left out";
  EXPECT_EQ(std::get<AdapterReady>(findings[1].kind).addresses, (std::vector<Ipv4Prefix>{prefix("10.0.0.7", 24)}));
  EXPECT_EQ(worstSeverity(findings), Severity::Ok);

  // Setting both flags as Linux facts would shows what row facts leave out: one
  // reverse-path-unknown for each of the two adapters, and one echo-unavailable.
  NetworkFacts linuxLike = machine.facts();
  linuxLike.reversePath.exists = true;
  linuxLike.echo.restricted = true;
  const std::vector<std::string> kinds = kindsOf(checkNetwork(linuxLike, std::nullopt));
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "reverse-path-unknown"), 2) << "what the facts leave out";
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "echo-unavailable"), 1);
}

TEST(TableRowFacts, AdapterStatusBecomesLinkState) {
  struct Row {
    const char* name;
    std::uint32_t status;
    bool hasAddress;
    std::vector<std::string> kinds;
  };
  // Every status other than up gives no-link. A missing address gives no-ipv4-address, which
  // follows no-link when both apply.
  const Row rows[] = {
      {"up", rownum::kOperUp, true, {"adapter-ready"}},
      {"cable out", rownum::kOperDown, true, {"no-link"}},
      {"media disconnected below", rownum::kOperLowerLayerDown, true, {"no-link"}},
      {"waiting for authentication", rownum::kOperDormant, true, {"no-link"}},
      {"not present", rownum::kOperNotPresent, true, {"no-link"}},
      {"up without an address", rownum::kOperUp, false, {"no-ipv4-address"}},
      {"cable out, no address", rownum::kOperDown, false, {"no-link", "no-ipv4-address"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RowMachine machine;
    machine.adapter(7, "Ethernet", rownum::kTypeEthernet,
                    row.hasAddress ? std::vector<Ipv4Prefix>{prefix("10.0.0.5", 24)} : std::vector<Ipv4Prefix>{},
                    row.status);
    // The friendly name and the GUID-form id must yield the same findings for the adapter.
    for (const std::string asked : {"Ethernet", "{GUID-7}"}) {
      const std::vector<Finding> findings = machine.check(asked);
      std::vector<std::string> own;
      for (const Finding& finding : findings) {
        if (finding.adapter == "Ethernet") own.push_back(findingKindWord(finding.kind));
      }
      EXPECT_EQ(own, row.kinds) << "asked as " << asked << "\n" << findingsText(findings);
    }
  }
  // The dormant status is named in the found text, so it can be told apart from a cable that is
  // out.
  RowMachine dormant;
  dormant.adapter(7, "Wi-Fi", rownum::kTypeWireless, {prefix("10.0.0.5", 24)}, rownum::kOperDormant);
  const std::string found = findingWords(only(dormant.check(), "no-link")).found;
  EXPECT_NE(found.find("dormant"), std::string::npos) << found;
}

TEST(TableRowFacts, SharedSubnetAndDefaultRouteThroughVpn) {
  struct Row {
    const char* name;
    std::uint32_t vpnType;
    std::vector<std::uint8_t> routeLengths;  // wide routes through the VPN
    bool warned;
    std::string kind;
    std::uint8_t prefixLength;
  };
  // Only PPP and tunnel adapters are warned about. PPP reports kind "ppp" and length 0, while the
  // tunnel reports an empty kind and length 1. The Ethernet-typed VPN row gets no warning despite
  // carrying the default route.
  const Row rows[] = {
      {"PPP with the default route", rownum::kTypePpp, {0}, true, "ppp", 0},
      {"tunnel with two half routes", rownum::kTypeTunnel, {1, 1}, true, "", 1},
      {"split tunnel", rownum::kTypeTunnel, {}, false, "", 0},
      {"adapter of another type", rownum::kTypeEthernet, {0}, false, "", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RowMachine machine;
    machine.adapter(7, "Ethernet", rownum::kTypeEthernet, {prefix("10.0.0.5", 24)});
    machine.adapter(8, "Ethernet 2", rownum::kTypeEthernet, {prefix("10.0.0.6", 16)});
    machine.adapter(12, "Office VPN", row.vpnType, {prefix("172.16.4.2", 32)});
    machine.route("0.0.0.0", 0, 7, "10.0.0.1");
    for (const std::uint8_t length : row.routeLengths) {
      machine.route(length == 0 ? "0.0.0.0" : "128.0.0.0", length, 12);
    }

    const std::vector<Finding> findings = machine.check();

    EXPECT_EQ(std::get<SharedSubnet>(only(findings, "shared-subnet").kind).members,
              (std::vector<AdapterPrefix>{{"Ethernet", prefix("10.0.0.5", 24)}, {"Ethernet 2", prefix("10.0.0.6", 16)}}));
    const std::vector<Finding> tunnel = ofKind(findings, "default-route-through-tunnel");
    ASSERT_EQ(tunnel.size(), row.warned ? 1u : 0u) << findingsText(findings);
    if (row.warned) {
      const auto& detail = std::get<DefaultRouteThroughTunnel>(tunnel[0].kind);
      EXPECT_EQ(detail.tunnel, "Office VPN");
      EXPECT_EQ(detail.kind, row.kind);
      EXPECT_EQ(detail.prefixLength, row.prefixLength);
      EXPECT_EQ(tunnel[0].severity, Severity::Warning);
    }
  }
  // Asked for by name, a PPP adapter is refused as the choice for lack of broadcast.
  RowMachine machine;
  machine.adapter(12, "Office VPN", rownum::kTypePpp, {prefix("172.16.4.2", 32)});
  EXPECT_EQ(std::get<AdapterNotUsable>(only(machine.check(std::string("Office VPN")), "adapter-not-usable").kind).reason,
            UnusableReason::NoBroadcast)
      << "as the adapter choice, which does not offer it";
}

TEST(TableRowFacts, PortHeldByAnotherProcess) {
  struct Row {
    const char* name;
    std::vector<UdpRow> udp;
    std::string found;  // empty: the port is free
  };
  const Row rows[] = {
      {"a named process on every adapter", {{inetAddr("0.0.0.0"), kDevicePort, 4242}},
       "UDP port 30718 is held by listener.exe (pid 4242), bound to 0.0.0.0."},
      {"a process whose name is refused, on the adapter's address",
       {{inetAddr("10.0.0.5"), kDevicePort, 4}},
       "UDP port 30718 is held by a process (pid 4), bound to 10.0.0.5."},
      {"our own socket", {{inetAddr("10.0.0.5"), kDevicePort, kOurPid}}, ""},
      {"another port", {{inetAddr("0.0.0.0"), 53, 4242}}, ""},
      {"another adapter's address we do not have", {{inetAddr("192.0.2.1"), kDevicePort, 4242}}, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RowMachine machine;
    machine.adapter(7, "Ethernet", rownum::kTypeEthernet, {prefix("10.0.0.5", 24)});
    machine.udp = row.udp;

    const std::vector<Finding> findings = machine.check();

    // When the port is free, port-free is expected as the last finding.
    if (row.found.empty()) {
      EXPECT_EQ(kindsOf(findings).back(), "port-free") << findingsText(findings);
    } else {
      EXPECT_EQ(findingWords(only(findings, "port-held")).found, row.found);
    }
  }
}

// The text after the last backslash is kept. A name with no backslash is returned whole, and an
// empty string stays empty.
TEST(TableRowFacts, ProcessNameOfImage) {
  EXPECT_EQ(processNameOfImage("C:\\Program Files\\Tools\\listener.exe"), "listener.exe");
  EXPECT_EQ(processNameOfImage("\\Device\\HarddiskVolume3\\Windows\\svchost.exe"), "svchost.exe");
  EXPECT_EQ(processNameOfImage("listener.exe"), "listener.exe");
  EXPECT_EQ(processNameOfImage(""), "");
}

}  // namespace
}  // namespace netvell::netcheck
