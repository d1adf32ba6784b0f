// The device simulator's options that the device link's tests do not lean on.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/net/support/netns_lab.h"
#include "tools/devsim/devsim_datagrams.h"

namespace netvell::testing {
namespace {

using namespace std::chrono_literals;

// The log's lines are what the network tests read back; their form stays as scripts know it.
TEST(SimulatorLogTest, RecordLinesReadBackAsWritten) {
  const std::uint8_t bytes[] = {0x00, 0x01, 0x00, 0xF6, 0xAB};
  const std::string line = devsim::recordLine(bytes, 4, 600, "10.0.0.1", 40000, "255.255.255.255", "0.0.0.0");
  EXPECT_EQ(line, R"({"length":600,"bytes":"000100f6","from":"10.0.0.1","fromPort":40000,)"
                  R"("to":"255.255.255.255","local":"0.0.0.0"})");
  SimulatorRecord record;
  ASSERT_TRUE(parseSimulatorRecord(line, record));
  EXPECT_EQ(record.length, 600u);
  EXPECT_EQ(record.bytes, (std::vector<std::uint8_t>{0x00, 0x01, 0x00, 0xF6}));
  EXPECT_EQ(record.from, "10.0.0.1");
  EXPECT_EQ(record.fromPort, 40000);
  EXPECT_EQ(record.to, "255.255.255.255");
  EXPECT_EQ(record.local, "0.0.0.0");
  // A line cut off while being written, a port out of range and a foreign line are not records.
  for (const std::string& bad : {line.substr(0, line.size() - 1),
                                 std::string(R"({"length":1,"bytes":"00","from":"a","fromPort":70000,"to":"b","local":"c"})"),
                                 std::string(R"({"length":1,"bytes":"0","from":"a","fromPort":1,"to":"b","local":"c"})"),
                                 std::string("netvell-devsim: started")}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parseSimulatorRecord(bad, record));
  }
}

class SimulatorTest : public NetnsTopologyTest {
 protected:
  LabProcess* simulate(const std::vector<std::string>& options) {
    std::vector<std::string> argv = {simulatorPath(), "--device", "02:00:00:00:00:01@" + topology().a.segmentAddress,
                                     "--log", lab().path("sim.log")};
    argv.insert(argv.end(), options.begin(), options.end());
    return lab().start({topology().a.ns, argv});
  }

  // Sends the query from the host to the device and counts the answers within `window`.
  int queryAndCountAnswers(std::chrono::milliseconds window) {
    NamespaceScope inHost(topology().host);
    const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(30718);
    inet_pton(AF_INET, topology().a.hostAddress.c_str(), &address.sin_addr);
    EXPECT_EQ(bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    inet_pton(AF_INET, topology().a.segmentAddress.c_str(), &address.sin_addr);
    const unsigned char query[] = {0x00, 0x01, 0x00, 0xF6};
    EXPECT_EQ(sendto(socket, query, sizeof query, 0, reinterpret_cast<sockaddr*>(&address), sizeof address), 4);
    int answers = 0;
    const auto deadline = std::chrono::steady_clock::now() + window;
    for (auto left = window; left.count() > 0;
         left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())) {
      pollfd readable{socket, POLLIN, 0};
      unsigned char reply[64];
      if (poll(&readable, 1, static_cast<int>(left.count())) == 1 && recv(socket, reply, sizeof reply, 0) == 30) {
        ++answers;
      }
    }
    close(socket);
    return answers;
  }
};

TEST_F(SimulatorTest, SilentSimulatorRecordsTheQueryAnswersNothingAndEndsByItself) {
  LabProcess* simulator = simulate({"--silent", "--exit-after", "1500"});
  ASSERT_NE(simulator, nullptr);
  EXPECT_EQ(queryAndCountAnswers(500ms), 0);
  const auto records = waitForSimulatorRecords(lab().path("sim.log"), 1, 1000ms);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].local, topology().a.segmentAddress) << "the device's own socket took the unicast";
  EXPECT_EQ(simulator->waitExit(5000ms), 0);
}

TEST_F(SimulatorTest, DelayedAnswerComesAsOftenAsRepeated) {
  ASSERT_NE(simulate({"--delay", "200", "--repeat", "3"}), nullptr);
  EXPECT_EQ(queryAndCountAnswers(1500ms), 3);
}

}  // namespace
}  // namespace netvell::testing
