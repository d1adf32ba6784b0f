// The desktop program's network check ports on Linux, run as the window runs them: from a
// thread of their own, here one that entered the lab's host namespace. The probe makes its own
// XportManager and queue beside nothing else, so this is where its sockets and readiness
// delivery are shown to work; the window itself is tested over canned ports.
#include <algorithm>
#include <filesystem>
#include <thread>
#include <tuple>

#include "app/linux_network_check_ports.h"
#include "assign/linux_adapter_locks.h"
#include "link/datagrams.h"
#include "tests/net/support/netns_lab.h"

namespace netvell {
namespace {

using namespace std::chrono_literals;
using testing::NamespaceScope;
using testing::Segment;

class NetworkCheckProbeNetTest : public testing::NetnsTopologyTest {};

TEST_F(NetworkCheckProbeNetTest, GathersAndProbesFromItsOwnThreadOnTheChosenAdapterOnly) {
  ASSERT_FALSE(testing::simulatorPath().empty()) << "NETVELL_DEVSIM is not set";
  const Segment& a = topology().a;
  const Segment& b = topology().b;
  ASSERT_TRUE(lab().addAddress(a.ns, a.segmentInterface, a.prefix + ".20/24"));
  for (const auto& [segment, device, log] : {std::tuple{a, "00:20:4A:12:34:56@" + a.prefix + ".20", "a.log"},
                                             std::tuple{b, "00:20:4A:00:00:02@" + b.segmentAddress, "b.log"}}) {
    ASSERT_NE(simulate(segment, {device}, log, {"--exit-after", "30000"}), nullptr);
  }
  std::filesystem::create_directories(lab().path("locks"));
  LinuxAdapterLocks locks(lab().path("locks"));
  const NetworkCheckPorts ports = linuxNetworkCheckPorts(locks);

  netcheck::NetworkFacts facts;
  netcheck::SegmentProbeResult result;
  bool entered = false;
  std::thread worker([&] {
    NamespaceScope inHost(topology().host);
    entered = inHost.entered();
    if (!entered) return;
    facts = ports.gatherFacts();
    result = ports.probe(a.hostInterface, {});
  });
  worker.join();
  ASSERT_TRUE(entered);

  EXPECT_TRUE(std::any_of(facts.tables.links.begin(), facts.tables.links.end(),
                          [&](const LinkRecord& link) { return link.name == a.hostInterface; }));
  ASSERT_EQ(result.outcome, netcheck::SegmentProbeOutcome::Answered) << netcheck::segmentProbeText(result);
  ASSERT_EQ(result.answers.size(), 1u);
  EXPECT_EQ(result.answers[0].mac, (MacId{0x00, 0x20, 0x4A, 0x12, 0x34, 0x56}));
  EXPECT_EQ(result.answers[0].ipText, a.prefix + ".20");

  const auto heardOnA = testing::waitForSimulatorLog(
      lab().path("a.log"), [](const std::vector<testing::SimulatorRecord>&) { return false; }, 300ms);
  ASSERT_EQ(heardOnA.size(), 1u);
  EXPECT_EQ(heardOnA[0].length, kDiscoveryQuery.size());
  EXPECT_TRUE(testing::readSimulatorLog(lab().path("b.log")).empty()) << "only the chosen adapter's segment";
  EXPECT_TRUE(locks.tryLock(a.hostInterface).outcome == AdapterLockOutcome::Taken) << "the lock went with the probe";
}

}  // namespace
}  // namespace netvell
