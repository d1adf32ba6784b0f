// The reachability probe in the host namespace of the standard topology.
#include <fstream>

#include "link/net/address_text.h"
#include "link/net/linux_reachability_probe.h"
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

  static ProbeOutcome probe(std::vector<ProbeMethod> methods, const std::string& address) {
    return LinuxReachabilityProbe(std::move(methods)).probe(inetAddr(address), 2).outcome;
  }
};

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
  EXPECT_EQ(LinuxReachabilityProbe().probe(inetAddr(a.segmentAddress), 2).outcome, ProbeOutcome::Answered)
      << "the default order finds a way";
}

TEST_F(ProbeTest, NoAllowedMethodIsAFailureNotSilence) {
  NamespaceScope inHost(topology().host);
  ASSERT_TRUE(inHost.entered());
  allowIcmpDatagramSockets(kNobody);
  const ProbeResult result =
      LinuxReachabilityProbe({ProbeMethod::IcmpDatagram}).probe(inetAddr(topology().a.segmentAddress), 2);
  EXPECT_EQ(result.outcome, ProbeOutcome::Failed);
  EXPECT_TRUE(result.errorCode == EACCES || result.errorCode == EPERM) << result.errorCode;
}

TEST_F(ProbeTest, AddressWithoutRouteIsSilent) {
  NamespaceScope inHost(topology().host);
  ASSERT_TRUE(inHost.entered());
  for (ProbeMethod method : {ProbeMethod::IcmpRaw, ProbeMethod::UdpPort}) {
    EXPECT_EQ(probe({method}, "192.0.2.1"), ProbeOutcome::Silent);
  }
}

}  // namespace
}  // namespace netvell
