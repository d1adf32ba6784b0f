// The network check's Linux gathering in a namespace of our own, read by a thread that
// entered it: what `ip` and sysctl set up there is what the findings must show. It only
// reads; nothing is sent.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "link/datagrams.h"
#include "netcheck/linux_network_facts.h"
#include "netcheck/network_text.h"
#include "tests/net/support/netns_lab.h"

namespace netvell::testing {
namespace {

using netcheck::Finding;
using netcheck::findingKindWord;

std::vector<Finding> ofKind(const std::vector<Finding>& findings, const std::string& kind) {
  std::vector<Finding> found;
  std::copy_if(findings.begin(), findings.end(), std::back_inserter(found),
               [&](const Finding& f) { return findingKindWord(f.kind) == kind; });
  return found;
}

// A host namespace with two adapters in one subnet, nc-a strict about reverse paths.
class NetworkCheckNetTest : public NetnsTest {
 protected:
  void SetUp() override {
    NetnsTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    host_ = lab().addNamespace("check");
    const std::string peers = lab().addNamespace("peers");
    ASSERT_FALSE(host_.empty());
    ASSERT_FALSE(peers.empty());
    ASSERT_TRUE(lab().addVeth(host_, "nc-a", peers, "peer-a"));
    ASSERT_TRUE(lab().addVeth(host_, "nc-b", peers, "peer-b"));
    ASSERT_TRUE(lab().addAddress(host_, "nc-a", "10.77.8.1/24"));
    ASSERT_TRUE(lab().addAddress(host_, "nc-b", "10.77.8.2/24"));
    // New namespaces take the machine's "all" and "default" values: set every one that counts.
    ProcessSpec strict(host_, {"sysctl", "-w", "net.ipv4.conf.all.rp_filter=0", "net.ipv4.conf.nc-a.rp_filter=1",
                               "net.ipv4.conf.nc-b.rp_filter=0"});
    strict.readyLine.clear();
    LabProcess* sysctl = lab().start(strict);
    ASSERT_NE(sysctl, nullptr);
    ASSERT_EQ(sysctl->waitExit(std::chrono::seconds(5)), 0) << sysctl->errorOutput();
  }

  std::string host_;
};

TEST_F(NetworkCheckNetTest, SeesStrictReversePathAndSharedSubnetOfTheThreadsNamespace) {
  netcheck::NetworkFacts facts;
  bool entered = false;
  int socketFd = -1;
  std::thread reader([&] {
    NamespaceScope inHost(host_);
    entered = inHost.entered();
    if (!entered) {
      return;
    }
    // Our own socket on the query's port: listed, and known to be ours.
    socketFd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(kDevicePort);
    if (socketFd >= 0 && bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      close(socketFd);
      socketFd = -1;
    }
    facts = netcheck::gatherNetworkFacts();
  });
  reader.join();
  ASSERT_TRUE(entered);
  ASSERT_GE(socketFd, 0) << "bind in the lab namespace";
  close(socketFd);

  ASSERT_EQ(facts.tablesError, 0);
  const auto findings = netcheck::checkNetwork(facts, std::nullopt);
  SCOPED_TRACE(netcheck::findingsText(findings));

  const auto strict = ofKind(findings, "reverse-path-strict");
  ASSERT_EQ(strict.size(), 1u);
  EXPECT_EQ(strict[0].adapter, "nc-a");
  EXPECT_EQ(std::get<netcheck::ReversePathStrict>(strict[0].kind).values.suggested, 0) << "no default route here";
  const auto accepting = ofKind(findings, "reverse-path-accepts");
  ASSERT_EQ(accepting.size(), 1u);
  EXPECT_EQ(accepting[0].adapter, "nc-b");

  const auto shared = ofKind(findings, "shared-subnet");
  ASSERT_EQ(shared.size(), 1u);
  std::vector<std::string> members;
  for (const auto& member : std::get<netcheck::SharedSubnet>(shared[0].kind).members) {
    members.push_back(member.adapter + " " + std::to_string(member.prefix.length));
  }
  EXPECT_EQ(members, (std::vector<std::string>{"nc-a 24", "nc-b 24"}));

  ASSERT_TRUE(facts.portSockets);
  ASSERT_EQ(facts.portSockets->size(), 1u) << "the sockets of the lab namespace only";
  ASSERT_EQ(facts.portSockets->front().owners.size(), 1u);
  EXPECT_TRUE(facts.portSockets->front().owners.front().ourProcess);
  EXPECT_EQ(facts.portSockets->front().owners.front().pid, getpid());
  EXPECT_EQ(ofKind(findings, "port-free").size(), 1u);
  EXPECT_EQ(ofKind(findings, "no-tunnel-default-route").size(), 1u);
}

}  // namespace
}  // namespace netvell::testing
