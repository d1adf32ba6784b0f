// netvell-cli.exe under wine against the Linux device simulator (see wine_lab.h): the same
// commands, texts, records and statuses as the Linux program's network tests expect.
#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "assign/setup_records.h"
#include "commission/linux_history_file.h"
#include "link/datagrams.h"
#include "tests/wine/wine_lab.h"

namespace netvell {
namespace {

using testing::CliRun;
using testing::kModel;
using testing::Segment;
using testing::SimulatorRecord;
using Bytes = std::vector<std::uint8_t>;
using Json = nlohmann::json;

// Fixture over WineLabTest whose helpers all work on segment a of the standard topology: its
// addresses, the assign command line for it, and the prefix's history file.
class WineCliTest : public testing::WineLabTest {
 protected:
  const Segment& a() const { return topology().a; }
  std::string at(int host) const { return a().prefix + "." + std::to_string(host); }

  // The words of an assign for model kModel with a /24 mask, the host's own address on segment a
  // as gateway and the host interface as adapter; --yes so the command asks nothing.
  std::vector<std::string> assignLine(const std::string& ip, const std::string& mac) {
    return {"assign", "--model", kModel, "--ip", ip, "--mask", "255.255.255.0", "--gateway",
            a().hostAddress, "--adapter", a().hostInterface, "--mac", mac, "--yes"};
  }

  // Where the history lands inside the wine prefix, read back after the run as a file of this
  // machine.
  std::string historyFile() const { return localAppData() + "/Netvell/history.jsonl"; }
};

std::uint32_t addressValue(const std::string& text) {
  unsigned parts[4] = {};
  std::sscanf(text.c_str(), "%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]);
  return (parts[0] << 24) | (parts[1] << 16) | (parts[2] << 8) | parts[3];
}

// The adapter listing must hold exactly the two host interfaces, each with its host address and a
// /24 mask.
TEST_F(WineCliTest, AdaptersAreTheHostNamespacesOwn) {
  const CliRun run = runWine({"adapters", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const Json listed = Json::parse(run.out).at("adapters");
  ASSERT_EQ(listed.size(), 2u) << run.out;
  // Pairs the first row with segment a and the second with segment b, so the listing's order is
  // checked as well.
  for (const auto& [row, segment] : {std::pair{listed[0], topology().a}, std::pair{listed[1], topology().b}}) {
    EXPECT_EQ(row.at("name"), segment.hostInterface);
    EXPECT_EQ(row.at("ipAddress"), segment.hostAddress);
    EXPECT_EQ(row.at("ipMask"), "255.255.255.0");
  }
}

TEST_F(WineCliTest, DiscoverListsTheDevicesOfTheAdaptersSegmentOnly) {
  // A second address on the segment interface, so one simulated device can answer from at(20)
  // while the other uses the segment's own address.
  ASSERT_TRUE(lab().addAddress(a().ns, a().segmentInterface, at(20) + "/24"));
  ASSERT_NE(simulate(a(), {"00:20:4A:12:34:56@" + at(20), "00:20:4A:00:00:01@" + a().segmentAddress}, "a.log"),
            nullptr);
  // A device on segment b, whose log must stay empty if the query went out on segment a's adapter
  // only.
  ASSERT_NE(simulate(topology().b, {"00:20:4A:00:00:02@" + topology().b.segmentAddress}, "b.log"), nullptr);

  const CliRun run = runWine({"discover", "--adapter", a().hostInterface, "--wait", "1000"});
  EXPECT_EQ(run.status, 0) << run.err;
  // Each found device is one line: hyphenated MAC-ID, two spaces, its address, in the order the
  // simulator was given them.
  EXPECT_EQ(run.out, "00-20-4A-12-34-56  " + at(20) + "\n00-20-4A-00-00-01  " + a().segmentAddress + "\n");
  EXPECT_TRUE(heard("b.log").empty()) << "the query left through the named adapter only";
}

// The whole road: the probe finds the address free, the query finds the device, both records
// reach it byte for byte from the adapter's address, and the history keeps the line.
TEST_F(WineCliTest, AssignDeliversBothRecordsAndKeepsTheHistory) {
  ASSERT_TRUE(lab().addAddress(a().ns, a().segmentInterface, at(20) + "/24"));
  ASSERT_NE(simulate(a(), {"00:20:4A:12:34:56@" + at(20)}, "a.log"), nullptr);

  const std::string ip = at(50);
  const CliRun run = runWine(assignLine(ip, "00-20-4A-12-34-56"));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Settings well done!\n");

  const SetupRecords expected = BuildSetupRecords(DeviceClassFromModel(kModel), addressValue(ip), 0xFFFFFF00u,
                                                  addressValue(a().hostAddress));
  const std::vector<SimulatorRecord> records = heard("a.log");
  // The simulator hears exactly three datagrams in this order: the discovery query, record 0 and
  // record 7; the address probe leaves nothing in its log.
  ASSERT_EQ(lengths(records), (std::vector<std::size_t>{kDiscoveryQuery.size(), kSetupRecord0Length,
                                                        kSetupRecord7Length}));
  EXPECT_EQ(records[1].bytes, Bytes(expected.record0.begin(), expected.record0.end()));
  EXPECT_EQ(records[2].bytes, Bytes(expected.record7.begin(), expected.record7.end()));
  for (const SimulatorRecord& record : {records[1], records[2]}) {
    // Both records go to the device's address, not the new one, from the adapter's address and
    // from kDevicePort.
    EXPECT_EQ(record.to, at(20));
    EXPECT_EQ(record.from, a().hostAddress);
    EXPECT_EQ(record.fromPort, kDevicePort);
  }

  // One assign leaves one history line, written by the CLI program and naming the adapter's
  // address.
  const std::vector<commission::HistoryEntry> entries = commission::readHistory(historyFile()).entries;
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].program, "netvell-cli");
  EXPECT_EQ(entries[0].adapterAddress, a().hostAddress);
  EXPECT_EQ(entries[0].mac, "00-20-4A-12-34-56");
  EXPECT_EQ(entries[0].ip, ip);
  EXPECT_EQ(entries[0].outcome, "delivered");
}

// segmentAddress already answers, so the probe refuses it: status 1, the message on stderr, and
// the simulator hears not even a discovery query.
TEST_F(WineCliTest, AddressThatAHostAnswersIsRefusedBeforeAnythingIsSent) {
  ASSERT_NE(simulate(a(), {"00:20:4A:12:34:56@" + a().segmentAddress}, "a.log"), nullptr);
  const CliRun run = runWine(assignLine(a().segmentAddress, "00-20-4A-12-34-56"));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Device with this IP address is already available!\n");
  EXPECT_TRUE(heard("a.log").empty());
}

// An unknown MAC-ID gets the discovery query and nothing after it; stdout stays empty.
TEST_F(WineCliTest, UnknownMacIdIsNotFoundAndGetsNoRecord) {
  ASSERT_NE(simulate(a(), {"00:20:4A:12:34:56@" + a().segmentAddress}, "a.log"), nullptr);
  const CliRun run = runWine(assignLine(at(50), "00-20-4A-99-99-99"));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Device Not Found!\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(lengths(heard("a.log")), std::vector<std::size_t>{kDiscoveryQuery.size()});
}

// Twenty devices that restart into their new address: every one written and confirmed there.
TEST_F(WineCliTest, PlanOfTwentyRestartingDevicesIsAllConfirmed) {
  // Twenty simulated devices counted up from MAC-ID 00:20:4A:00:01:00, starting at at(100), each
  // with a restart delay of 300.
  ASSERT_TRUE(lab().addAddress(a().ns, a().segmentInterface, at(100) + "/24"));
  ASSERT_NE(simulate(a(), {}, "a.log", {"--device-range", "00:20:4A:00:01:00@" + at(100), "20", "--restart-delay", "300"}),
            nullptr);
  std::ofstream plan(lab().path("plan.csv"));
  plan << "label,model,mac,ip,mask,gateway\n";
  char mac[18];
  for (int i = 0; i < 20; ++i) {
    // MAC-IDs 00-20-4A-00-01-00 to 00-20-4A-00-01-13 (i = 19 is hex 13), matching the simulator's
    // range; new addresses are hosts 150 to 169.
    std::snprintf(mac, sizeof mac, "00-20-4A-00-01-%02X", i);
    plan << "unit" << i << "," << kModel << "," << mac << "," << at(150 + i) << ",255.255.255.0,"
         << a().hostAddress << "\n";
  }
  plan.close();

  // --verify 15 gives each device up to 15 seconds to be confirmed at its new address.
  const CliRun run =
      runWine({"plan", "run", lab().path("plan.csv"), "--adapter", a().hostInterface, "--yes", "--verify", "15", "--json"});
  EXPECT_EQ(run.status, 0) << run.err;
  const Json report = Json::parse(run.out);
  ASSERT_EQ(report.at("rows").size(), 20u);
  for (const Json& row : report.at("rows")) EXPECT_EQ(row.at("status"), "confirmed") << row.dump();
  // One record 7 per device: twenty in all, so no device was written twice.
  EXPECT_EQ(ofLength(heard("a.log"), kSetupRecord7Length).size(), 20u);

  const std::vector<commission::HistoryEntry> entries = commission::readHistory(historyFile()).entries;
  ASSERT_EQ(entries.size(), 20u);
  // Every one of the twenty history lines carries the confirmed verification.
  for (const commission::HistoryEntry& entry : entries) EXPECT_EQ(entry.verification, "confirmed") << entry.mac;
}

}  // namespace
}  // namespace netvell
