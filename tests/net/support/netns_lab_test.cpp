// The fixture's own promises: the topology carries datagrams between host and segments, a
// namespace scope moves only the calling thread, processes run inside their namespace.
#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>

#include "tests/net/support/netns_lab.h"

namespace netvell::testing {
namespace {

class NetnsLabTest : public NetnsTopologyTest {};

// Opens a UDP socket in whatever namespace the calling thread is in right now and binds it to the
// address and port (0 lets the kernel pick); -1 when either step fails.
int boundUdpSocket(const char* address, std::uint16_t port) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(port);
  inet_pton(AF_INET, address, &local.sin_addr);
  if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

TEST_F(NetnsLabTest, HostReachesEachSegmentAndOnlyTheHostHasTheAdapters) {
  const StandardTopology& net = topology();
  // if_nametoindex gives 0 when the calling thread's namespace has no such interface; here that is
  // the test's own namespace, outside any scope.
  EXPECT_EQ(if_nametoindex("lab-a"), 0u) << "the test's own namespace must stay untouched";
  int receiver = -1;
  {
    // The receiver is made inside segment b and keeps that namespace after the scope ends, so the
    // recv below still reads segment b's traffic.
    NamespaceScope inSegment(net.b.ns);
    ASSERT_TRUE(inSegment.entered());
    receiver = boundUdpSocket(net.b.segmentAddress.c_str(), 40000);
    ASSERT_GE(receiver, 0);
  }
  {
    NamespaceScope inHost(net.host);
    ASSERT_TRUE(inHost.entered());
    EXPECT_NE(if_nametoindex("lab-a"), 0u);
    EXPECT_NE(if_nametoindex("lab-b"), 0u);
    // Binding to the host's address on lab-b fixes the source; with no default route, the segment
    // address is reachable only through the /24 on lab-b.
    const int sender = boundUdpSocket(net.b.hostAddress.c_str(), 0);
    ASSERT_GE(sender, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(40000);
    inet_pton(AF_INET, net.b.segmentAddress.c_str(), &to.sin_addr);
    ASSERT_EQ(sendto(sender, "hi", 2, 0, reinterpret_cast<sockaddr*>(&to), sizeof to), 2);
    close(sender);
  }
  // With a 2 s receive timeout, recv returns -1 instead of blocking when nothing arrives.
  timeval wait{2, 0};
  setsockopt(receiver, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  char buffer[8] = {};
  EXPECT_EQ(recv(receiver, buffer, sizeof buffer, 0), 2);
  close(receiver);
}

TEST_F(NetnsLabTest, ProcessRunsInItsNamespaceWithInputAndDirectory) {
  const StandardTopology& net = topology();
  // The script reads stdinText first, then prints the ready line that start() waits for, then the
  // word with $NAME, the working directory and the uplink address that exists only inside segment
  // a.
  ProcessSpec spec{net.a.ns, {"sh", "-c", "read word; echo ready; echo $word $NAME; pwd; ip -o -4 address show dev uplink"}};
  spec.stdinText = "hello\n";
  spec.environment = {"NAME=lab"};
  spec.workingDirectory = "/tmp";
  LabProcess* process = lab().start(spec);
  ASSERT_NE(process, nullptr);
  EXPECT_EQ(process->waitExit(std::chrono::seconds(5)), 0);
  const std::string output = process->output();
  EXPECT_NE(output.find("hello lab\n/tmp\n"), std::string::npos) << output;
  EXPECT_NE(output.find(net.a.segmentAddress + "/24"), std::string::npos) << output;
}

TEST_F(NetnsLabTest, StopEndsAProcessThatRunsOn) {
  LabProcess* process = lab().start({topology().a.ns, {"sh", "-c", "echo ready; exec sleep 60"}});
  ASSERT_NE(process, nullptr);
  // exec replaces the shell with sleep, so stop()'s SIGTERM ends sleep itself and the status is
  // 128 + 15.
  EXPECT_EQ(process->waitExit(std::chrono::milliseconds(50)), -1);
  EXPECT_EQ(process->stop(), 128 + 15);
}

TEST_F(NetnsLabTest, SimulatorLogIsReadAsItGrows) {
  const std::string log = lab().path("sim.log");
  // One valid record and one foreign line; only the record counts, and because the file is already
  // whole, the wait's first check succeeds.
  std::ofstream(log) << R"({"length":4,"bytes":"000100f6","from":"10.77.1.1","fromPort":30718,"to":"255.255.255.255","local":"0.0.0.0"})"
                     << "\nnot a record\n";
  const auto records = waitForSimulatorRecords(log, 1, std::chrono::seconds(1));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].length, 4u);
  EXPECT_EQ(records[0].bytes, (std::vector<std::uint8_t>{0x00, 0x01, 0x00, 0xF6}));
  EXPECT_EQ(records[0].from, "10.77.1.1");
  EXPECT_EQ(records[0].fromPort, 30718);
  EXPECT_EQ(records[0].to, "255.255.255.255");
  EXPECT_EQ(records[0].local, "0.0.0.0");
}

}  // namespace
}  // namespace netvell::testing
