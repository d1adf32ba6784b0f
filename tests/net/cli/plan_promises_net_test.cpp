// What a plan run promises under ordinary events, over a real network (see cli_lab.h): a closed
// output, two Ctrl+C while records go out, two devices with one MAC-ID, a device already in
// place that ignores what it is sent.
#include <signal.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <thread>

#include <nlohmann/json.hpp>

#include "commission/linux_history_file.h"
#include "link/datagrams.h"
#include "tests/net/cli/cli_lab.h"
#include "tests/net/support/lab_history.h"

namespace netvell {
namespace {

using testing::CliRun;
using testing::kModel;
using testing::Segment;
using testing::SimulatorRecord;
using Json = nlohmann::json;
using namespace std::chrono_literals;

// Every test works on segment a of the lab topology; the helpers write plan files and tally what
// the simulator on that segment heard.
class PlanPromisesNetTest : public testing::CliLabTest {
 protected:
  const Segment& a() const { return topology().a; }
  // Joins the segment prefix and a host number, so at(50) names host 50 on segment a.
  std::string at(int host) const { return a().prefix + "." + std::to_string(host); }

  // A plan of `count` devices with MAC-IDs from 00-20-4A-00-01-00, planned from host `firstHost`.
  std::string writePlan(int count, int firstHost) {
    std::ofstream file(lab().path("plan.csv"));
    file << "label,model,mac,ip,mask,gateway\n";
    for (int n = 0; n < count; ++n) {
      char mac[18];
      // %02X gives two uppercase hex digits, so row n = 10 ends in 0A; the 18-byte buffer holds
      // the 17 characters plus the terminator.
      std::snprintf(mac, sizeof mac, "00-20-4A-00-01-%02X", n);
      // Every row uses a /24 mask and the host's own address on segment a as its gateway.
      file << "d" << n << "," << kModel << "," << mac << "," << at(firstHost + n) << ",255.255.255.0,"
           << a().hostAddress << "\n";
    }
    // The stream is flushed and closed when `file` leaves scope, before the caller opens the
    // returned path.
    return lab().path("plan.csv");
  }

  // Setup records heard, by the address they were sent to: how many of each length.
  std::map<std::string, std::pair<int, int>> recordsByDevice(const std::vector<SimulatorRecord>& records) {
    std::map<std::string, std::pair<int, int>> byDevice;
    for (const SimulatorRecord& record : records) {
      // first counts Record0, second counts Record7; any other length, such as a discovery query,
      // is not counted, so a device that heard only those has no entry.
      if (record.length == kSetupRecord0Length) ++byDevice[record.to].first;
      if (record.length == kSetupRecord7Length) ++byDevice[record.to].second;
    }
    return byDevice;
  }
};

TEST_F(PlanPromisesNetTest, AClosedOutputEndsTheOutputNeverTheRunOrItsHistory) {
  ASSERT_NE(simulate(a(), {}, "a.log", {"--device-range", "00:20:4A:00:01:00@" + at(20), "3", "--restart-delay", "300"}),
            nullptr);
  // The plan puts the three devices at hosts 50 to 52, while they answer at hosts 20 to 22, so
  // each must be sent records.
  const std::string plan = writePlan(3, 50);
  // The table's heading is all `head` takes; every later line meets a closed pipe.
  const std::string command = "set -o pipefail; '" + cliPath() + "' plan run '" + plan + "' --adapter " +
                              a().hostInterface + " --yes --verify 10 | head -1; echo \"cli ${PIPESTATUS[0]}\" >&2";
  const CliRun run = runInHost({"bash", "-c", command});
  EXPECT_NE(run.err.find("cli 1"), std::string::npos) << "the output was cut, not the command\n" << run.err;
  const std::vector<commission::HistoryEntry> entries = testing::labHistory(lab());
  // The closed pipe must not stop history: all three devices still get an entry.
  ASSERT_EQ(entries.size(), 3u);
  for (const commission::HistoryEntry& entry : entries) EXPECT_EQ(entry.verification, "confirmed") << entry.mac;
  // Each device heard exactly one Record0 and one Record7: no record was lost or repeated.
  for (const auto& [device, counts] : recordsByDevice(heard("a.log"))) {
    EXPECT_EQ(counts, std::make_pair(1, 1)) << device;
  }
}

TEST_F(PlanPromisesNetTest, TwoCtrlCWhileRecordsGoOutLeaveNoDeviceHalfWrittenAndEveryOneInTheHistory) {
  constexpr int kDevices = 20;
  ASSERT_NE(simulate(a(), {}, "a.log",
                     {"--device-range", "00:20:4A:00:01:00@" + at(20), std::to_string(kDevices), "--restart-delay", "300"}),
            nullptr);
  testing::LabProcess* cli =
      startCli({"plan", "run", writePlan(kDevices, 100), "--adapter", a().hostInterface, "--yes", "--verify", "10"});
  ASSERT_NE(cli, nullptr);
  // True once any Record0 was heard; it serves both as the stop condition of the log wait and as
  // the check on what that wait returns.
  const auto firstRecord = [](const std::vector<SimulatorRecord>& records) {
    return std::any_of(records.begin(), records.end(),
                       [](const SimulatorRecord& r) { return r.length == kSetupRecord0Length; });
  };
  ASSERT_TRUE(firstRecord(testing::waitForSimulatorLog(lab().path("a.log"), firstRecord, 20s))) << cli->errorOutput();
  // The first SIGINT goes only after a Record0 has gone out, so the interrupt lands in the middle
  // of the wave.
  ASSERT_EQ(kill(cli->pid(), SIGINT), 0);
  std::this_thread::sleep_for(100ms);  // the habit being imitated: a second press right after
  ASSERT_EQ(kill(cli->pid(), SIGINT), 0);

  // 128 plus the signal number is the usual exit status for a signal-ended process.
  EXPECT_EQ(cli->waitExit(20s), 128 + SIGINT) << "the second Ctrl+C ends it once the wave is kept\n"
                                               << cli->errorOutput();
  const std::map<std::string, std::pair<int, int>> written = recordsByDevice(heard("a.log"));
  // Without this, the loop below would pass on an empty map.
  ASSERT_FALSE(written.empty());
  for (const auto& [device, counts] : written) EXPECT_EQ(counts, std::make_pair(1, 1)) << device;
  // Equal counts: one history line for each device that was sent records.
  EXPECT_EQ(testing::labHistory(lab()).size(), written.size()) << "every written device has its line";
}

TEST_F(PlanPromisesNetTest, TwoDevicesWithOneMacIdGetNothingAndTheRestIsWritten) {
  // The segment namespace must hold both addresses the twins answer from.
  ASSERT_TRUE(lab().addAddress(a().ns, a().segmentInterface, at(20) + "/24"));
  ASSERT_TRUE(lab().addAddress(a().ns, a().segmentInterface, at(21) + "/24"));
  // Both explicit devices share MAC-ID 00:20:4A:00:01:00; the range adds 00:20:4A:00:01:01 at host
  // 22. Plan row d0 matches the twins and becomes a conflict, while row d1 matches the range
  // device and is confirmed.
  ASSERT_NE(simulate(a(), {"00:20:4A:00:01:00@" + at(20), "00:20:4A:00:01:00@" + at(21)}, "a.log",
                     {"--device-range", "00:20:4A:00:01:01@" + at(22), "1", "--restart-delay", "300"}),
            nullptr);
  const CliRun run = runCli({"plan", "run", writePlan(2, 50), "--adapter", a().hostInterface, "--yes", "--verify",
                             "10", "--json"});
  EXPECT_EQ(run.status, 1) << run.err;
  // With exceptions off, bad output yields a discarded value, so the next assertion prints the raw
  // output instead of throwing.
  const Json report = Json::parse(run.out, nullptr, false);
  ASSERT_FALSE(report.is_discarded()) << run.out;
  const Json& twins = report.at("rows").at(0);
  EXPECT_EQ(twins.at("status"), "conflict");
  const std::string detail = twins.at("detail");
  EXPECT_NE(detail.find(at(20)), std::string::npos) << detail;
  EXPECT_NE(detail.find(at(21)), std::string::npos) << detail;
  EXPECT_EQ(report.at("rows").at(1).at("status"), "confirmed");
  const std::map<std::string, std::pair<int, int>> written = recordsByDevice(heard("a.log"));
  EXPECT_EQ(written.count(at(20)) + written.count(at(21)), 0u) << "neither twin got a record";
  EXPECT_EQ(written.count(at(22)), 1u);
}

TEST_F(PlanPromisesNetTest, ADeviceInPlaceIsLeftAloneAndARewriteIsConfirmedOnlyAfterARestart) {
  ASSERT_TRUE(lab().addAddress(a().ns, a().segmentInterface, at(50) + "/24"));
  // The device already answers at host 50 with the first MAC-ID, which is where writePlan(1, 50)
  // plans it.
  ASSERT_NE(simulate(a(), {"00:20:4A:00:01:00@" + at(50)}, "a.log", {"--ignore-records"}), nullptr);
  const std::string plan = writePlan(1, 50);

  CliRun run = runCli({"plan", "run", plan, "--adapter", a().hostInterface, "--yes", "--json"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Json::parse(run.out).at("rows").at(0).at("status"), "in-place");
  // The first run sends nothing, so every record counted after the rewrite comes from that second
  // run.
  EXPECT_TRUE(recordsByDevice(heard("a.log")).empty()) << "nothing sent to a device in place";

  // Only its gateway was to change: rewritten, it must show that it restarted. This one
  // ignores its records and answers all along.
  run = runCli({"plan", "run", plan, "--adapter", a().hostInterface, "--yes", "--rewrite", "--verify", "3", "--json"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(Json::parse(run.out).at("rows").at(0).at("status"), "not-restarted");
  // at() throws if the device heard nothing; one pair means one Record0 and one Record7 were sent,
  // and the device ignored them.
  EXPECT_EQ(recordsByDevice(heard("a.log")).at(at(50)), std::make_pair(1, 1));
}

}  // namespace
}  // namespace netvell
