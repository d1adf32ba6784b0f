// The device simulator's options that the device link's tests do not lean on, and the restart
// that the setup records cause.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <set>

#include "assign/setup_records.h"
#include "tests/net/support/netns_lab.h"
#include "tests/net/support/simulator_log.h"
#include "tools/devsim/devsim_datagrams.h"

namespace netvell::testing {
namespace {

using namespace std::chrono_literals;

constexpr auto kPatience = 30s;  // only reached when something is wrong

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

// The event lines share the log with the datagram lines; each reader takes only its own.
TEST(SimulatorLogTest, EventLinesAreNoRecordsAndReadBack) {
  const std::string line = devsim::restartedLine({0x02, 0, 0, 0, 0, 0x0A}, {0x0A4D0132, 0xFFFFFF00, 0x0A4D0101});
  EXPECT_EQ(line, R"({"event":"restarted","mac":"02-00-00-00-00-0A","address":"10.77.1.50",)"
                  R"("mask":"255.255.255.0","gateway":"10.77.1.1"})");
  SimulatorRecord record;
  EXPECT_FALSE(parseSimulatorRecord(line, record));
  SimulatorEvent event;
  ASSERT_TRUE(parseSimulatorEvent(line, event));
  EXPECT_EQ(event.event, "restarted");
  EXPECT_EQ(event.mac, "02-00-00-00-00-0A");
  EXPECT_EQ(event.address, "10.77.1.50");
  EXPECT_EQ(event.mask, "255.255.255.0");
  EXPECT_EQ(event.gateway, "10.77.1.1");
  const std::uint8_t query[] = {0x00, 0x01, 0x00, 0xF6};
  EXPECT_FALSE(parseSimulatorEvent(devsim::recordLine(query, 4, 4, "a", 1, "b", "c"), event));
  EXPECT_FALSE(parseSimulatorEvent(line.substr(0, line.size() - 1), event));
}

struct Answer {
  std::string from;
  std::vector<std::uint8_t> bytes;
};

sockaddr_in deviceAddress(const std::string& address, std::uint16_t port = 30718) {
  sockaddr_in result{};
  result.sin_family = AF_INET;
  result.sin_port = htons(port);
  inet_pton(AF_INET, address.c_str(), &result.sin_addr);
  return result;
}

std::uint32_t addressValue(const char* dotted) {
  in_addr address{};
  inet_pton(AF_INET, dotted, &address);
  return ntohl(address.s_addr);
}

class SimulatorTest : public NetnsTopologyTest {
 protected:
  // One device at segment a's free address, logging to "sim.log".
  LabProcess* startDevice(const std::vector<std::string>& options) {
    return simulate(topology().a, {"02:00:00:00:00:01@" + topology().a.segmentAddress}, "sim.log", options);
  }

  // Sends the query from the host's address `from` to `destination` and collects the 30-byte
  // answers until `expected` came (and then `settle` more passed, to see that no more come) or
  // `window` passed. A receive buffer of `receiveBuffer` bytes, when given, holds many answers
  // at once.
  std::vector<Answer> query(const std::string& destination, std::chrono::milliseconds window,
                            std::size_t expected = SIZE_MAX, const std::string& from = "",
                            int receiveBuffer = 0, std::chrono::milliseconds settle = 0ms) {
    NamespaceScope inHost(topology().host);
    const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(socket, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    if (receiveBuffer > 0) {
      EXPECT_EQ(setsockopt(socket, SOL_SOCKET, SO_RCVBUFFORCE, &receiveBuffer, sizeof receiveBuffer), 0);
    }
    sockaddr_in address = deviceAddress(from.empty() ? topology().a.hostAddress : from);
    EXPECT_EQ(bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    address = deviceAddress(destination);
    const unsigned char bytes[] = {0x00, 0x01, 0x00, 0xF6};
    EXPECT_EQ(sendto(socket, bytes, sizeof bytes, 0, reinterpret_cast<sockaddr*>(&address), sizeof address), 4);
    std::vector<Answer> answers;
    auto deadline = std::chrono::steady_clock::now() + window;
    bool settling = false;
    for (;;) {
      if (answers.size() >= expected && !settling) {
        if (settle.count() == 0) break;
        settling = true;
        deadline = std::chrono::steady_clock::now() + settle;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd readable{socket, POLLIN, 0};
      std::vector<std::uint8_t> reply(64);
      sockaddr_in sender{};
      socklen_t senderLength = sizeof sender;
      if (poll(&readable, 1, static_cast<int>(left.count())) != 1) {
        continue;
      }
      const ssize_t length =
          recvfrom(socket, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&sender), &senderLength);
      if (length == 30) {
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &sender.sin_addr, text, sizeof text);
        reply.resize(30);
        answers.push_back(Answer{text, reply});
      }
    }
    close(socket);
    return answers;
  }

  int queryAndCountAnswers(std::chrono::milliseconds window) {
    return static_cast<int>(query(topology().a.segmentAddress, window).size());
  }

  // Sends both setup records from the host to the device at `device`, as the program builds them.
  void sendRecords(const std::string& device, const char* address, const char* mask, const char* gateway) {
    const SetupRecords records =
        BuildSetupRecords(0, addressValue(address), addressValue(mask), addressValue(gateway));
    NamespaceScope inHost(topology().host);
    const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const sockaddr_in to = deviceAddress(device);
    for (const auto& [data, size] : {std::pair{records.record0.data(), records.record0.size()},
                                     std::pair{records.record7.data(), records.record7.size()}}) {
      EXPECT_EQ(sendto(socket, data, size, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to),
                static_cast<ssize_t>(size));
    }
    close(socket);
  }
};

TEST_F(SimulatorTest, SilentSimulatorRecordsTheQueryAnswersNothingAndEndsByItself) {
  LabProcess* simulator = startDevice({"--silent", "--exit-after", "1500"});
  ASSERT_NE(simulator, nullptr);
  EXPECT_EQ(queryAndCountAnswers(500ms), 0);
  const auto records = waitForSimulatorRecords(lab().path("sim.log"), 1, kPatience);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].local, topology().a.segmentAddress) << "the device's own socket took the unicast";
  EXPECT_EQ(simulator->waitExit(kPatience), 0);
}

TEST_F(SimulatorTest, DelayedAnswerComesAsOftenAsRepeated) {
  ASSERT_NE(startDevice({"--delay", "200", "--repeat", "3"}), nullptr);
  EXPECT_EQ(query(topology().a.segmentAddress, kPatience, 3, "", 0, 1000ms).size(), 3u);
}

TEST_F(SimulatorTest, SetupRecordsMoveTheDeviceToItsNewAddressAfterItsRestart) {
  const std::string oldAddress = topology().a.segmentAddress;
  const std::string newAddress = topology().a.prefix + ".50";
  // Long enough a restart for the two questions asked during it.
  LabProcess* simulator = startDevice({"--restart-delay", "3000"});
  ASSERT_NE(simulator, nullptr);
  const auto before = query(oldAddress, kPatience, 1);
  ASSERT_EQ(before.size(), 1u);
  EXPECT_EQ(before[0].from, oldAddress);

  sendRecords(oldAddress, newAddress.c_str(), "255.255.255.0", (topology().a.prefix + ".1").c_str());
  EXPECT_TRUE(query(oldAddress, 300ms).empty()) << "a restarting device answers nothing";
  EXPECT_TRUE(query("255.255.255.255", 300ms).empty()) << "a restarting device answers nothing";
  ASSERT_TRUE(readSimulatorEvents(lab().path("sim.log")).empty()) << "the questions came after the restart";
  const auto events = waitForSimulatorEvents(lab().path("sim.log"), 1, kPatience);
  ASSERT_EQ(events.size(), 1u) << simulator->errorOutput();
  EXPECT_EQ(events[0].event, "restarted");
  EXPECT_EQ(events[0].mac, "02-00-00-00-00-01");
  EXPECT_EQ(events[0].address, newAddress);
  EXPECT_EQ(events[0].mask, "255.255.255.0");
  EXPECT_EQ(events[0].gateway, topology().a.prefix + ".1");

  const auto atNew = query(newAddress, kPatience, 1);
  ASSERT_EQ(atNew.size(), 1u);
  EXPECT_EQ(atNew[0].from, newAddress);
  EXPECT_EQ(atNew[0].bytes, devsim::discoveryReply({0x02, 0, 0, 0, 0, 0x01}, 30));
  EXPECT_TRUE(query(oldAddress, 300ms).empty()) << "nobody answers at the old address any more";
  const auto broadcast = query("255.255.255.255", kPatience, 1, "", 0, 500ms);
  ASSERT_EQ(broadcast.size(), 1u);
  EXPECT_EQ(broadcast[0].from, newAddress);
  // Every datagram was recorded, the records at the old address.
  const auto records = readSimulatorLog(lab().path("sim.log"));
  std::vector<std::size_t> lengthsAtOld;
  for (const SimulatorRecord& record : records) {
    if (record.to == oldAddress) {
      lengthsAtOld.push_back(record.length);
    }
  }
  EXPECT_EQ(lengthsAtOld, (std::vector<std::size_t>{4, 124, 130, 4, 4}));
}

TEST_F(SimulatorTest, DeviceThatIgnoresRecordsStaysAtItsOldAddress) {
  const std::string oldAddress = topology().a.segmentAddress;
  const std::string newAddress = topology().a.prefix + ".50";
  LabProcess* simulator = startDevice({"--ignore-records", "--restart-delay", "0"});
  ASSERT_NE(simulator, nullptr);
  sendRecords(oldAddress, newAddress.c_str(), "255.255.255.0", "0.0.0.0");
  const auto records = waitForSimulatorRecords(lab().path("sim.log"), 2, kPatience);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].length, 124u);
  EXPECT_EQ(records[1].length, 130u);
  // With no delay, an applied pair would have moved the device before the query is read.
  const auto answers = query(oldAddress, kPatience, 1);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].from, oldAddress);
  EXPECT_TRUE(query(newAddress, 300ms).empty());
  EXPECT_TRUE(readSimulatorEvents(lab().path("sim.log")).empty());
}

// Many devices in one namespace, each with its own address that the simulator adds: one
// broadcast query, one answer from every device. A thousand answers at once need a receive
// buffer to match, which is the querier's business.
TEST_F(SimulatorTest, DeviceRangeAnswersOneQueryFromEveryAddress) {
  // A /16 beside the standard /24, to hold a thousand addresses.
  ASSERT_TRUE(lab().addAddress(topology().host, topology().a.hostInterface, "10.76.0.1/16"));
  ASSERT_TRUE(lab().addAddress(topology().a.ns, topology().a.segmentInterface, "10.76.0.2/16"));
  struct Row {
    std::size_t devices;
    int receiveBuffer;
  };
  for (const Row row : {Row{50, 0}, Row{1000, 8 << 20}}) {
    SCOPED_TRACE(row.devices);
    ProcessSpec spec(topology().a.ns, {simulatorPath(), "--device-range", "02:00:00:01:00:00@10.76.1.0",
                                       std::to_string(row.devices), "--exit-after", "30000"});
    spec.readyTimeout = 20000ms;
    LabProcess* simulator = lab().start(spec);
    ASSERT_NE(simulator, nullptr);
    const auto answers = query("255.255.255.255", 10000ms, row.devices, "10.76.0.1", row.receiveBuffer);
    EXPECT_EQ(answers.size(), row.devices);
    std::set<std::string> addresses;
    std::set<std::vector<std::uint8_t>> macs;
    for (const Answer& answer : answers) {
      addresses.insert(answer.from);
      macs.emplace(answer.bytes.begin() + 24, answer.bytes.end());
    }
    EXPECT_EQ(addresses.size(), row.devices);
    EXPECT_EQ(macs.size(), row.devices);
    EXPECT_EQ(addresses.count("10.76.1.0"), 1u);
    EXPECT_EQ(addresses.count(row.devices == 50 ? "10.76.1.49" : "10.76.4.231"), 1u);
    EXPECT_EQ(simulator->stop(), 128 + SIGTERM);
  }
}

}  // namespace
}  // namespace netvell::testing
