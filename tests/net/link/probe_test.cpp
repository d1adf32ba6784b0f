// The reachability probe in the host namespace of the standard topology.
#include <net/if.h>

#include <cerrno>
#include <cstdio>
#include <fstream>

#include "link/net/address_text.h"
#include "link/net/linux_reachability_probe.h"
#include "link/net/neighbour_lookup.h"
#include "tests/net/support/netns_lab.h"

namespace netvell {
namespace {

using testing::NamespaceScope;

constexpr char kEveryone[] = "0 2147483647";
constexpr char kNobody[] = "1 0";

class ProbeTest : public testing::NetnsTopologyTest {
 protected:
  // Who may open ICMP datagram sockets; the setting belongs to the namespace of the thread.
  static void allowIcmpDatagramSockets(const char* groupRange) {
    std::ofstream setting("/proc/sys/net/ipv4/ping_group_range");
    setting << groupRange << '\n';
    setting.close();
    ASSERT_TRUE(setting) << "cannot set ping_group_range";
  }

  static ProbeOutcome probe(std::vector<ProbeMethod> methods, const std::string& address,
                            std::optional<ProbeAdapter> adapter = std::nullopt) {
    return LinuxReachabilityProbe(std::move(methods)).probe(inetAddr(address), 2, adapter).outcome;
  }

  // Writes a setting under /proc/sys in the namespace `ns`.
  static void setSysctl(const std::string& ns, const std::string& name, const std::string& value) {
    NamespaceScope inside(ns);
    ASSERT_TRUE(inside.entered());
    std::ofstream setting("/proc/sys/" + name);
    setting << value << '\n';
    setting.close();
    ASSERT_TRUE(setting) << "cannot set " << name;
  }

  // Lets routing rules at preferences below 100 refuse datagrams to the namespace's own
  // addresses, as a host firewall does: the table of local addresses, looked up first by
  // default, moves behind them. Rules that name a protocol leave ARP alone.
  void letRulesGuardOwnAddresses(const std::string& ns) {
    ASSERT_TRUE(lab().ip(ns, "rule add pref 100 lookup local"));
    ASSERT_TRUE(lab().ip(ns, "rule del pref 0"));
  }

  // Segment a's addresses answer ARP and nothing else: echo requests are ignored and UDP is
  // dropped without an ICMP error, as a desktop firewall does by default.
  void makeSegmentADropEverything() {
    setSysctl(topology().a.ns, "net/ipv4/icmp_echo_ignore_all", "1");
    letRulesGuardOwnAddresses(topology().a.ns);
    ASSERT_TRUE(lab().ip(topology().a.ns, "rule add pref 10 ipproto udp blackhole"));
  }
};

std::string linkAddressText(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  for (std::uint8_t byte : bytes) {
    char octet[4];
    std::snprintf(octet, sizeof octet, "%02x", byte);
    text += (text.empty() ? "" : ":") + std::string(octet);
  }
  return text;
}

TEST_F(ProbeTest, EachMethodTellsAPresentHostFromAnUnusedAddress) {
  const testing::Segment& a = topology().a;
  NamespaceScope inHost(topology().host);
  ASSERT_TRUE(inHost.entered());
  allowIcmpDatagramSockets(kEveryone);
  struct Row {
    const char* name;
    ProbeMethod method;
  };
  for (const Row& row : {Row{"ICMP datagram socket", ProbeMethod::IcmpDatagram},
                         Row{"raw ICMP socket", ProbeMethod::IcmpRaw},
                         Row{"UDP to a closed port", ProbeMethod::UdpPort}}) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(probe({row.method}, a.segmentAddress), ProbeOutcome::Answered);
    EXPECT_EQ(probe({row.method}, a.hostAddress), ProbeOutcome::Answered) << "the machine's own address";
    EXPECT_EQ(probe({row.method}, a.prefix + ".99"), ProbeOutcome::Silent);
  }
}

TEST_F(ProbeTest, RefusedIcmpSocketsFallBackToTheUnprivilegedProbe) {
  const testing::Segment& a = topology().a;
  NamespaceScope inHost(topology().host);
  ASSERT_TRUE(inHost.entered());
  allowIcmpDatagramSockets(kNobody);
  const std::vector<ProbeMethod> withoutRaw = {ProbeMethod::IcmpDatagram, ProbeMethod::UdpPort};
  EXPECT_EQ(probe(withoutRaw, a.segmentAddress), ProbeOutcome::Answered);
  EXPECT_EQ(probe(withoutRaw, a.prefix + ".99"), ProbeOutcome::Silent);
  EXPECT_EQ(LinuxReachabilityProbe().probe(inetAddr(a.segmentAddress), 2, std::nullopt).outcome,
            ProbeOutcome::Answered)
      << "the default order finds a way";
}

TEST_F(ProbeTest, NoAllowedMethodIsAFailureNotSilence) {
  NamespaceScope inHost(topology().host);
  ASSERT_TRUE(inHost.entered());
  allowIcmpDatagramSockets(kNobody);
  const ProbeResult result =
      LinuxReachabilityProbe({ProbeMethod::IcmpDatagram}).probe(inetAddr(topology().a.segmentAddress), 2, std::nullopt);
  EXPECT_EQ(result.outcome, ProbeOutcome::Failed);
  EXPECT_TRUE(result.errorCode == EACCES || result.errorCode == EPERM) << result.errorCode;
}

// Nothing left: nobody was asked, and a host may hold the address on a link this computer does
// not route to.
TEST_F(ProbeTest, AddressWithoutRouteCannotBeChecked) {
  NamespaceScope inHost(topology().host);
  ASSERT_TRUE(inHost.entered());
  for (ProbeMethod method : {ProbeMethod::IcmpRaw, ProbeMethod::UdpPort}) {
    const ProbeResult result = LinuxReachabilityProbe({method}).probe(inetAddr("192.0.2.1"), 2, std::nullopt);
    EXPECT_EQ(result.outcome, ProbeOutcome::Failed);
    EXPECT_EQ(result.errorCode, std::uint32_t{ENETUNREACH});
  }
}

// A host on segment a that answers only ARP, at an address outside every subnet of this
// computer. Tied to adapter a, each method finds it whatever the routes say: none to it, a
// default route through the other adapter, or one through a gateway on a's own link.
TEST_F(ProbeTest, ProbeTiedToAnAdapterAsksOnItsLinkWhateverTheRoutesSay) {
  const testing::Segment& a = topology().a;
  const testing::Segment& b = topology().b;
  makeSegmentADropEverything();
  struct Route {
    const char* name;
    std::string defaultVia;  // empty: none
    const char* prefix;      // of the quiet hosts' addresses for this route
  };
  const Route routes[] = {{"no route", "", "192.168.50."},
                          {"default route through the other adapter", b.segmentAddress, "192.168.51."},
                          {"default route through a gateway on the link", a.segmentAddress, "192.168.52."}};
  struct Method {
    const char* name;
    ProbeMethod method;
    const char* host;
  };
  const Method methods[] = {{"ICMP datagram socket", ProbeMethod::IcmpDatagram, "11"},
                            {"raw ICMP socket", ProbeMethod::IcmpRaw, "12"},
                            {"UDP to a closed port", ProbeMethod::UdpPort, "13"}};
  for (const Route& route : routes) {
    for (const Method& method : methods) {
      ASSERT_TRUE(lab().addAddress(a.ns, a.segmentInterface, route.prefix + std::string(method.host) + "/24"));
    }
  }
  NamespaceScope inHost(topology().host);
  ASSERT_TRUE(inHost.entered());
  allowIcmpDatagramSockets(kEveryone);
  const ProbeAdapter adapterA{if_nametoindex(a.hostInterface.c_str()), inetAddr(a.hostAddress)};
  ASSERT_NE(adapterA.interfaceIndex, 0u);
  for (const Route& route : routes) {
    SCOPED_TRACE(route.name);
    if (!route.defaultVia.empty()) {
      ASSERT_TRUE(lab().ip(topology().host, "route replace default via " + route.defaultVia));
    }
    for (const Method& method : methods) {
      SCOPED_TRACE(method.name);
      EXPECT_EQ(probe({method.method}, route.prefix + std::string(method.host), adapterA), ProbeOutcome::Answered);
    }
  }
  EXPECT_EQ(probe({ProbeMethod::IcmpRaw}, "192.168.50.99", adapterA), ProbeOutcome::Silent)
      << "nobody answers ARP there";
  const ProbeResult unknown = LinuxReachabilityProbe({ProbeMethod::IcmpRaw})
                                  .probe(inetAddr("192.168.50.11"), 2, ProbeAdapter{0x7FFFFFF0u, adapterA.address});
  EXPECT_EQ(unknown.outcome, ProbeOutcome::Failed) << "an adapter the system does not have";
}

TEST_F(ProbeTest, HostThatAnswersOnlyArpIsFoundByEachMethod) {
  const testing::Segment& a = topology().a;
  makeSegmentADropEverything();
  struct Row {
    const char* name;
    ProbeMethod method;
    const char* host;  // a fresh address per row: no neighbour entry before its probe
  };
  const Row rows[] = {{"ICMP datagram socket", ProbeMethod::IcmpDatagram, ".11"},
                      {"raw ICMP socket", ProbeMethod::IcmpRaw, ".12"},
                      {"UDP to a closed port", ProbeMethod::UdpPort, ".13"}};
  for (const Row& row : rows) {
    ASSERT_TRUE(lab().addAddress(a.ns, a.segmentInterface, a.prefix + row.host + "/24"));
  }
  NamespaceScope inHost(topology().host);
  ASSERT_TRUE(inHost.entered());
  allowIcmpDatagramSockets(kEveryone);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(probe({row.method}, a.prefix + row.host), ProbeOutcome::Answered);
    EXPECT_EQ(probe({row.method}, a.prefix + ".99"), ProbeOutcome::Silent) << "nobody answers ARP there";
  }
}

// Behind a router, so that only the ICMP error can tell: the neighbour entry is the router's.
TEST_F(ProbeTest, RefusalSentByTheHostItselfCountsAndOneFromARouterDoesNot) {
  const testing::Segment& a = topology().a;
  const std::string far = lab().addNamespace("far");
  ASSERT_FALSE(far.empty());
  ASSERT_TRUE(lab().addVeth(a.ns, "to-far", far, "uplink"));
  ASSERT_TRUE(lab().addAddress(a.ns, "to-far", "10.88.0.1/24"));
  ASSERT_TRUE(lab().addAddress(far, "uplink", "10.88.0.2/24"));
  ASSERT_TRUE(lab().ip(far, "route add default via 10.88.0.1"));
  ASSERT_TRUE(lab().ip(topology().host, "route add 10.88.0.0/24 via " + a.segmentAddress));
  setSysctl(a.ns, "net/ipv4/ip_forward", "1");
  // The router refuses to forward to .9 and names itself as the sender.
  ASSERT_TRUE(lab().ip(a.ns, "rule add pref 10 to 10.88.0.9 prohibit"));
  // A refusing rule answers with its ICMP error only where forwarding is on.
  setSysctl(far, "net/ipv4/ip_forward", "1");
  letRulesGuardOwnAddresses(far);
  struct Row {
    const char* name;
    const char* farAction;  // how the host at 10.88.0.2 refuses our datagram, from that address
  };
  for (const Row& row : {Row{"administratively prohibited (13)", "prohibit"}, Row{"network unreachable (0)", "unreachable"}}) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(lab().ip(far, std::string("rule add pref 10 ipproto udp ") + row.farAction));
    {
      NamespaceScope inHost(topology().host);
      ASSERT_TRUE(inHost.entered());
      EXPECT_EQ(probe({ProbeMethod::UdpPort}, "10.88.0.2"), ProbeOutcome::Answered);
    }
    ASSERT_TRUE(lab().ip(far, "rule del pref 10"));
  }
  NamespaceScope inHost(topology().host);
  ASSERT_TRUE(inHost.entered());
  EXPECT_EQ(probe({ProbeMethod::UdpPort}, "10.88.0.9"), ProbeOutcome::Silent);
}

// A neighbour entry from an earlier probe that the kernel no longer trusts (STALE): our send
// makes the kernel check it again, after its delay (5 s) by ARP. The probe waits for that
// answer: a host still there is found, an address whose host left is free. A probe whose
// bound ends first cannot tell.
TEST_F(ProbeTest, EarlierEntryIsCheckedAgainByTheKernelWithinTheProbesBound) {
  const testing::Segment& a = topology().a;
  const std::string stays = a.prefix + ".31";
  const std::string leaves = a.prefix + ".32";
  const std::string hurried = a.prefix + ".33";
  makeSegmentADropEverything();
  for (const std::string& address : {stays, leaves, hurried}) {
    ASSERT_TRUE(lab().addAddress(a.ns, a.segmentInterface, address + "/24"));
  }
  // Shortens the kernel's unicast ARP checks, not its delay before them.
  setSysctl(topology().host, "net/ipv4/neigh/" + a.hostInterface + "/retrans_time_ms", "200");
  std::string segmentLinkAddress;
  {
    NamespaceScope inHost(topology().host);
    ASSERT_TRUE(inHost.entered());
    for (const std::string& address : {stays, leaves, hurried}) {
      ASSERT_EQ(probe({ProbeMethod::IcmpRaw}, address), ProbeOutcome::Answered) << address;
    }
    const NeighbourLookup entry = lookUpOnLinkNeighbour(inetAddr(stays));
    ASSERT_TRUE(entry.onLink && entry.entry);
    segmentLinkAddress = linkAddressText(entry.entry->linkAddress);
  }
  ASSERT_TRUE(lab().ip(a.ns, "address del " + leaves + "/24 dev " + a.segmentInterface));
  for (const std::string& address : {stays, leaves, hurried}) {
    ASSERT_TRUE(lab().ip(topology().host, "neigh change " + address + " dev " + a.hostInterface + " lladdr " +
                                              segmentLinkAddress + " nud stale"));
  }
  NamespaceScope inHost(topology().host);
  ASSERT_TRUE(inHost.entered());
  const ProbeResult early = LinuxReachabilityProbe({ProbeMethod::IcmpRaw}, std::chrono::milliseconds(1000),
                                                   std::chrono::milliseconds(2000))
                                .probe(inetAddr(hurried), 2, std::nullopt);
  EXPECT_EQ(early.outcome, ProbeOutcome::Failed) << "the kernel asks only after its delay";
  EXPECT_EQ(early.errorCode, std::uint32_t{EAGAIN});
  EXPECT_EQ(probe({ProbeMethod::IcmpRaw}, stays), ProbeOutcome::Answered);
  EXPECT_EQ(probe({ProbeMethod::IcmpRaw}, leaves), ProbeOutcome::Silent);
}

}  // namespace
}  // namespace netvell
