// netvell-cli's single road over a real network (see cli_lab.h).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "assign/linux_adapter_locks.h"
#include "assign/setup_records.h"
#include "commission/history.h"
#include "keyword/advanced_keyword.h"
#include "link/datagrams.h"
#include "tests/net/cli/cli_lab.h"
#include "tests/net/support/lab_history.h"
#include "tests/net/support/spawn.h"

namespace netvell {
namespace {

using namespace std::chrono_literals;
using testing::CliRun;
using testing::kModel;
using testing::LabProcess;
using testing::Segment;
using testing::SimulatorRecord;

using Bytes = std::vector<std::uint8_t>;

// How long discover takes answers: it always waits this long, so it has no end to wait on. The
// simulator answers at once; the window is wide for a machine that stalls the program.
constexpr const char* kAnswerWindow = "5000";

constexpr const char* kKeyword = "harbour light";

class CliNetTest : public testing::CliLabTest {
 protected:
  std::vector<std::string> assignLine(const std::string& ip, std::vector<std::string> extra) {
    std::vector<std::string> line = {"assign", "--model", kModel, "--ip", ip, "--mask",
                                     "255.255.255.0", "--gateway", topology().a.hostAddress,
                                     "--adapter", topology().a.hostInterface};
    line.insert(line.end(), extra.begin(), extra.end());
    return line;
  }

  void setKeyword(std::string keyword) {
    std::ofstream(lab().path("config/netvell/netvell.conf"))
        << "AdvModeKeyword=" << AdvancedKeyword::hashFor(keyword) << "\n";
  }
};

SetupRecords recordsFor(const std::string& ip, const std::string& gateway) {
  const auto value = [](const std::string& text) {
    unsigned parts[4] = {};
    std::sscanf(text.c_str(), "%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]);
    return (parts[0] << 24) | (parts[1] << 16) | (parts[2] << 8) | parts[3];
  };
  return BuildSetupRecords(DeviceClassFromModel(kModel), value(ip), 0xFFFFFF00u, value(gateway));
}

TEST_F(CliNetTest, NormalRoadDeliversBothRecordsToTheDeviceThatAnswered) {
  const Segment& a = topology().a;
  ASSERT_TRUE(lab().addAddress(a.ns, a.segmentInterface, a.prefix + ".20/24"));
  ASSERT_TRUE(lab().addAddress(a.ns, a.segmentInterface, a.prefix + ".21/24"));
  ASSERT_NE(simulate(a, {"00:20:4A:12:34:56@" + a.prefix + ".20", "00:20:4A:00:00:01@" + a.prefix + ".21"},
                     "a.log"),
            nullptr);

  const std::string ip = a.prefix + ".50";
  const CliRun run = runCli(assignLine(ip, {"--mac", "00-20-4A-12-34-56"}));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Settings well done!\n");

  const std::vector<SimulatorRecord> records = heard("a.log");
  const SetupRecords expected = recordsFor(ip, a.hostAddress);
  const auto record0 = ofLength(records, kSetupRecord0Length);
  const auto record7 = ofLength(records, kSetupRecord7Length);
  ASSERT_EQ(record0.size(), 1u);
  ASSERT_EQ(record7.size(), 1u);
  for (const auto& [record, bytes] :
       {std::pair{record0[0], Bytes(expected.record0.begin(), expected.record0.end())},
        std::pair{record7[0], Bytes(expected.record7.begin(), expected.record7.end())}}) {
    EXPECT_EQ(record.bytes, bytes);
    EXPECT_EQ(record.to, a.prefix + ".20") << "only the device with the MAC-ID gets the records";
    EXPECT_EQ(record.from, a.hostAddress);
    EXPECT_EQ(record.fromPort, kDevicePort);
  }
  EXPECT_EQ(records.size(), 3u) << "the query, then the two records";
}

// Answers are taken for their MAC-ID alone: ones that no device can have are nobody's, and a
// second address answering for the device is said while the earliest still gets the records.
TEST_F(CliNetTest, AnswersThatCannotBeADeviceAreDroppedAndASecondClaimantIsSaid) {
  const Segment& a = topology().a;
  for (const char* last : {".20/24", ".21/24", ".22/24", ".23/24", ".24/24"}) {
    ASSERT_TRUE(lab().addAddress(a.ns, a.segmentInterface, a.prefix + last));
  }
  // The simulator answers for its devices in the order given.
  ASSERT_NE(simulate(a,
                     {"00:00:00:00:00:00@" + a.prefix + ".22", "00:20:4A:12:34:56@" + a.prefix + ".20",
                      "FF:FF:FF:FF:FF:FF@" + a.prefix + ".23", "00:20:4A:12:34:56@" + a.prefix + ".21",
                      "01:00:5E:00:00:FB@" + a.prefix + ".24"},
                     "a.log"),
            nullptr);

  CliRun run = runCli({"discover", "--adapter", a.hostInterface, "--wait", kAnswerWindow});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "00-20-4A-12-34-56  " + a.prefix + ".20\n00-20-4A-12-34-56  " + a.prefix + ".21\n");

  run = runCli(assignLine(a.prefix + ".50", {"--mac", "00-20-4A-12-34-56"}));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Settings well done!\n");
  EXPECT_NE(run.err.find("netvell-cli: warning: 00-20-4A-12-34-56 answered from " + a.prefix + ".20 and " + a.prefix +
                         ".21; the records go to " + a.prefix + ".20, which answered first\n"),
            std::string::npos)
      << run.err;
  const std::vector<SimulatorRecord> records = heard("a.log");
  for (const std::size_t length : {kSetupRecord0Length, kSetupRecord7Length}) {
    const auto sent = ofLength(records, length);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to, a.prefix + ".20");
  }
}

TEST_F(CliNetTest, AnAssignmentLeavesItsLineInAPrivateHistory) {
  const Segment& a = topology().a;
  ASSERT_TRUE(lab().addAddress(a.ns, a.segmentInterface, a.prefix + ".20/24"));
  ASSERT_NE(simulate(a, {"00:20:4a:12:34:56@" + a.prefix + ".20"}, "a.log"), nullptr);
  const std::string ip = a.prefix + ".50";
  const CliRun run = runCli(assignLine(ip, {"--mac", "00:20:4a:12:34:56"}));
  ASSERT_EQ(run.status, 0) << run.err;

  const std::string file = testing::labHistoryPath(lab());
  const std::vector<std::string> lines = testing::labHistoryLines(lab());
  ASSERT_EQ(lines.size(), 1u);
  const std::vector<commission::HistoryEntry> entries = commission::historyFromText(lines[0] + "\n").entries;
  ASSERT_EQ(entries.size(), 1u) << lines[0];
  const commission::HistoryEntry* entry = &entries[0];
  EXPECT_FALSE(entry->run.empty());
  EXPECT_EQ(entry->program, "netvell-cli");
  EXPECT_FALSE(entry->user.empty());
  EXPECT_FALSE(entry->adapterName.empty());
  EXPECT_EQ(entry->adapterAddress, a.hostAddress);
  EXPECT_EQ(entry->model, kModel);
  EXPECT_EQ(entry->mac, "00-20-4A-12-34-56");
  EXPECT_EQ(entry->foundAt, a.prefix + ".20");
  EXPECT_EQ(entry->ip, ip);
  EXPECT_EQ(entry->mask, "255.255.255.0");
  EXPECT_EQ(entry->gateway, a.hostAddress);
  EXPECT_EQ(entry->outcome, "delivered");
  EXPECT_EQ(entry->verification, "off");
  const auto mode = [](const std::string& path) {
    return std::filesystem::status(path).permissions() & std::filesystem::perms::all;
  };
  EXPECT_EQ(mode(file), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(mode(lab().path("state/netvell")), std::filesystem::perms::owner_all);
}

TEST_F(CliNetTest, UnknownMacIdSendsNothingAfterTheQuery) {
  const Segment& a = topology().a;
  ASSERT_NE(simulate(a, {"00:20:4A:12:34:56@" + a.segmentAddress}, "a.log"), nullptr);

  const CliRun run = runCli(assignLine(a.prefix + ".50", {"--mac", "00-20-4A-99-99-99"}));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Device Not Found!\n");
  EXPECT_EQ(run.out, "");

  const std::vector<SimulatorRecord> records = heard("a.log");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].bytes, Bytes(kDiscoveryQuery.begin(), kDiscoveryQuery.end()));
}

TEST_F(CliNetTest, AddressThatAHostAnswersIsRefusedBeforeAnythingIsSent) {
  const Segment& a = topology().a;
  ASSERT_NE(simulate(a, {"00:20:4A:12:34:56@" + a.segmentAddress}, "a.log"), nullptr);

  // The segment's own address: its namespace answers there.
  const CliRun run = runCli(assignLine(a.segmentAddress, {"--mac", "00-20-4A-12-34-56", "--yes"}));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Device with this IP address is already available!\n");
  EXPECT_TRUE(heard("a.log").empty());
}

// A host on segment a that ignores pings (it answers ARP only) holds the new address, outside
// every subnet of this computer, which has no route there. With the adapter named, the probe
// asks on its link and finds the host; without it the probe has no way there and cannot tell.
TEST_F(CliNetTest, AddressOutsideEveryRouteIsAskedOnTheNamedAdaptersLinkAndElseCannotBeChecked) {
  const Segment& a = topology().a;
  const std::string quiet = "192.168.50.20";
  ASSERT_TRUE(lab().addAddress(a.ns, a.segmentInterface, quiet + "/24"));
  std::string output;
  ASSERT_EQ(testing::runCommand({"ip", "netns", "exec", a.ns, "sysctl", "-qw", "net.ipv4.icmp_echo_ignore_all=1"},
                                output),
            0)
      << output;
  ASSERT_NE(simulate(a, {"00:20:4A:12:34:56@" + a.segmentAddress}, "a.log"), nullptr);

  // No gateway: the computer's own would lie outside the new subnet.
  CliRun run = runCli({"assign", "--model", kModel, "--ip", quiet, "--mask", "255.255.255.0", "--gateway", "0.0.0.0",
                       "--adapter", a.hostInterface, "--mac", "00-20-4A-12-34-56", "--yes"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Device with this IP address is already available!\n");

  run = runCli({"assign", "--model", kModel, "--ip", quiet, "--mask", "255.255.255.0", "--gateway", "0.0.0.0",
                "--mac", "00-20-4A-12-34-56", "--yes"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Unable to check whether this IP address is in use!\n");
  EXPECT_TRUE(heard("a.log").empty());
}

TEST_F(CliNetTest, DiscoverListsEveryDeviceOnTheChosenAdaptersSegment) {
  const Segment& a = topology().a;
  const Segment& b = topology().b;
  ASSERT_TRUE(lab().addAddress(a.ns, a.segmentInterface, a.prefix + ".21/24"));
  ASSERT_NE(simulate(a, {"00:20:4A:00:00:01@" + a.segmentAddress, "00:20:4A:00:00:02@" + a.prefix + ".21"},
                     "a.log"),
            nullptr);
  ASSERT_NE(simulate(b, {"00:20:4A:00:00:0B@" + b.segmentAddress}, "b.log"), nullptr);

  CliRun run = runCli({"discover", "--adapter", a.hostInterface, "--wait", kAnswerWindow});
  EXPECT_EQ(run.status, 0) << run.err;
  // The simulator answers for its devices in the order given.
  EXPECT_EQ(run.out, "00-20-4A-00-00-01  " + a.segmentAddress + "\n00-20-4A-00-00-02  " + a.prefix + ".21\n");

  run = runCli({"discover", "--adapter", b.hostInterface, "--wait", kAnswerWindow, "--json"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "{\"adapter\": \"" + b.hostInterface +
                         "\", \"devices\": [{\"mac\": \"00-20-4A-00-00-0B\", \"address\": \"" +
                         b.segmentAddress + "\"}]}\n");
  EXPECT_EQ(heard("a.log").size(), 1u) << "one query on a, none from the run on b";
}

TEST_F(CliNetTest, AdvancedModeWithTheRightKeywordBroadcastsBothRecords) {
  const Segment& a = topology().a;
  ASSERT_NE(simulate(a, {"00:20:4A:12:34:56@" + a.segmentAddress}, "a.log"), nullptr);
  setKeyword(kKeyword);  // a user's own keyword, which the system file does not allow

  const std::string ip = a.prefix + ".60";
  const CliRun run = runCli(assignLine(ip, {"--advanced", "--yes"}), "pelican\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Settings well done!\n");

  const std::vector<SimulatorRecord> records = heard("a.log");
  const SetupRecords expected = recordsFor(ip, a.hostAddress);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].bytes, Bytes(expected.record0.begin(), expected.record0.end()));
  EXPECT_EQ(records[1].bytes, Bytes(expected.record7.begin(), expected.record7.end()));
  for (const SimulatorRecord& record : records) {
    EXPECT_EQ(record.to, "255.255.255.255");
    EXPECT_EQ(record.from, a.hostAddress);
  }
}

TEST_F(CliNetTest, AdvancedModeWithAWrongKeywordSendsNothing) {
  const Segment& a = topology().a;
  ASSERT_NE(simulate(a, {"00:20:4A:12:34:56@" + a.segmentAddress}, "a.log"), nullptr);
  setKeyword(kKeyword);

  // A user's own keyword does not open it: without a system file the shipped one decides.
  for (const char* typed : {"harbour light\n", "Pelican\n", "pelican \n"}) {
    SCOPED_TRACE(typed);
    const CliRun run = runCli(assignLine(a.prefix + ".60", {"--advanced", "--yes"}), typed);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "password not correct!\n");
    EXPECT_EQ(run.out, "");
  }
  EXPECT_TRUE(heard("a.log").empty());
}

// Linux hands unicast replies to the socket bound last, so a second program on the same
// adapter would take the replies of a running assignment. It waits instead, saying so, and
// queries only once the assignment has sent its last record.
TEST_F(CliNetTest, DiscoverDuringAnAssignmentWaitsForItAndTheAssignmentStillSucceeds) {
  const Segment& a = topology().a;
  // The device stays where it is, so that the discovery right after the records finds it
  // (a device that applies them answers nothing while it restarts).
  ASSERT_NE(simulate(a, {"00:20:4A:12:34:56@" + a.segmentAddress}, "a.log", {"--ignore-records"}), nullptr);

  LabProcess* assign = startCli(assignLine(a.prefix + ".50", {"--mac", "00-20-4A-12-34-56"}));
  ASSERT_NE(assign, nullptr);
  // The lock is taken before the query: once the query is heard, the assignment holds it.
  ASSERT_EQ(testing::waitForSimulatorRecords(lab().path("a.log"), 1, 5s).size(), 1u);
  const CliRun discover = runCli({"discover", "--adapter", a.hostInterface, "--wait", "500"});
  const CliRun assigned = finish(assign);

  EXPECT_EQ(assigned.status, 0) << assigned.err;
  EXPECT_EQ(assigned.out, "Settings well done!\n");
  EXPECT_EQ(discover.status, 0) << discover.err;
  EXPECT_EQ(discover.err, "netvell-cli: network adapter " + a.hostInterface +
                              " is in use by another program (netvell-cli, process " + std::to_string(assign->pid()) +
                              " of user root); waiting up to 5 s\n");
  EXPECT_EQ(discover.out, "00-20-4A-12-34-56  " + a.segmentAddress + "\n");
  EXPECT_EQ(lengths(heard("a.log")),
            (std::vector<std::size_t>{kDiscoveryQuery.size(), kSetupRecord0Length,
                                      kSetupRecord7Length, kDiscoveryQuery.size()}))
      << "the second query only after the last record";
}

TEST_F(CliNetTest, AdapterHeldLongerThanTheWaitIsGivenUpOnWithItsNameAndNothingSent) {
  const Segment& a = topology().a;
  ASSERT_NE(simulate(a, {"00:20:4A:12:34:56@" + a.segmentAddress}, "a.log"), nullptr);
  // Another program holds the adapter, in the host namespace where the adapter lives.
  AdapterLockResult held;
  {
    testing::NamespaceScope inHost(topology().host);
    ASSERT_TRUE(inHost.entered());
    held = LinuxAdapterLocks().tryLock(a.hostInterface);
  }
  ASSERT_EQ(held.outcome, AdapterLockOutcome::Taken) << held.detail;

  // The holder is this test's process, as /proc names it.
  std::string command;
  std::getline(std::ifstream("/proc/self/comm"), command);
  const std::string holder = command + ", process " + std::to_string(::getpid()) + " of user root";
  const std::string waiting = "netvell-cli: network adapter " + a.hostInterface + " is in use by another program (" +
                              holder + "); waiting up to 5 s\n";
  const std::string busy = "The network adapter " + a.hostInterface + " is in use by another program: " + holder +
                           ". Ask root to let it finish, or end process " + std::to_string(::getpid()) +
                           ", then try again.\n";
  const CliRun discover = runCli({"discover", "--adapter", a.hostInterface, "--wait", "0"});
  EXPECT_EQ(discover.status, 1);
  EXPECT_EQ(discover.err, waiting + "netvell-cli: " + busy);
  const CliRun assign = runCli(assignLine(a.prefix + ".50", {"--mac", "00-20-4A-12-34-56"}));
  EXPECT_EQ(assign.status, 1);
  EXPECT_EQ(assign.err, waiting + busy);
  EXPECT_TRUE(heard("a.log").empty());
}

}  // namespace
}  // namespace netvell
