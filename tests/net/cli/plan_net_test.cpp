// netvell-cli's plans and verification over a real network (see cli_lab.h), with simulated
// devices that take their new address after a short restart.
#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "commission/linux_history_file.h"
#include "link/datagrams.h"
#include "tests/net/cli/cli_lab.h"
#include "tests/net/support/lab_history.h"
#include "tests/net/support/spawn.h"

namespace netvell {
namespace {

using testing::CliRun;
using testing::kModel;
using testing::Segment;
using testing::SimulatorRecord;
using Json = nlohmann::json;

// Passed as the simulator's --restart-delay, so a device takes its new address only after a pause
// that verification has to wait out.
constexpr const char* kRestartDelay = "300";

// Fixture for plan tests; every planned device and address is on segment a.
class PlanNetTest : public testing::CliLabTest {
 protected:
  const Segment& a() const { return topology().a; }
  // Host number on segment a as text: at(50) is a.prefix followed by ".50".
  std::string at(int host) const { return a().prefix + "." + std::to_string(host); }

  // A plan file in the lab: one row per (label, MAC-ID, new host number), on segment a.
  std::string writePlan(const std::vector<std::tuple<std::string, std::string, std::string>>& rows,
                        const std::string& name = "plan.csv") {
    // Truncates any earlier file of that name, so writing the same name again replaces the plan
    // that an earlier path still points to.
    std::ofstream file(lab().path(name));
    file << "label,model,mac,ip,mask,gateway\n";
    for (const auto& [label, mac, ip] : rows) {
      // Each row gets the same model, a /24 mask and the host's address on segment a as gateway.
      file << label << "," << kModel << "," << mac << "," << ip << ",255.255.255.0,"
           << a().hostAddress << "\n";
    }
    return lab().path(name);
  }

  // The history's lines as written.
  std::vector<Json> history() {
    // Every raw line parsed on its own, verification lines included, whereas testing::labHistory
    // gives one entry per device: the run test sees 6 lines but 3 entries.
    std::vector<Json> entries;
    for (const std::string& line : testing::labHistoryLines(lab())) entries.push_back(Json::parse(line));
    return entries;
  }

  // The segment side's MAC address, as a host that holds an address shows it.
  std::string uplinkMac() {
    std::string output;
    EXPECT_EQ(testing::runCommand({"ip", "-n", a().ns, "-o", "link", "show", a().segmentInterface}, output), 0);
    // 11 is the length of "link/ether " and 17 the length of a colon-separated MAC, so this cuts
    // out the address that follows the marker.
    const std::size_t start = output.find("link/ether ") + 11;
    std::string mac = output.substr(start, 17);
    // Turned into the dash and upper-case form the program prints, so "aa:bb:..." becomes
    // "AA-BB-...".
    std::transform(mac.begin(), mac.end(), mac.begin(), [](char c) {
      return c == ':' ? '-' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    });
    return mac;
  }

  // The rows' status words in plan order, for comparing a whole report at once.
  static std::vector<std::string> statuses(const Json& report) {
    std::vector<std::string> words;
    for (const Json& row : report.at("rows")) words.push_back(row.at("status"));
    return words;
  }
};

// Check gives each row a status from one discovery and address probing, and sends no setup record.
TEST_F(PlanNetTest, CheckGivesEachRowItsStatusAndSendsOnlyTheQuery) {
  ASSERT_TRUE(lab().addAddress(a().ns, a().segmentInterface, at(20) + "/24"));
  ASSERT_TRUE(lab().addAddress(a().ns, a().segmentInterface, at(21) + "/24"));
  ASSERT_NE(simulate(a(), {"00:20:4A:00:00:01@" + at(20), "00:20:4A:00:00:03@" + at(21)}, "a.log"), nullptr);
  const std::string plan = writePlan({{"door", "00-20-4A-00-00-01", at(50)},
                                      {"gone", "00-20-4A-00-00-02", at(51)},
                                      {"gate", "00-20-4A-00-00-03", a().segmentAddress},
                                      {"stay", "00-20-4A-00-00-01", at(52)}});

  // The same MAC-ID twice: both rows are invalid, the others are still checked.
  CliRun run = runCli({"plan", "check", plan, "--adapter", a().hostInterface, "--json"});
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_NE(run.err.find(plan + ":2: column mac: "), std::string::npos) << run.err;
  const Json report = Json::parse(run.out);
  EXPECT_EQ(report.at("adapter"), a().hostInterface);
  // Rows 1 and 4 share MAC-ID 00-...-01, so both are invalid; 02 never answers, so not-found; the
  // segment's own address is held, so conflict.
  EXPECT_EQ(statuses(report), (std::vector<std::string>{"invalid", "not-found", "conflict", "invalid"}));

  // Same plan without the duplicate row, written to the same path, which the next run reads again.
  writePlan({{"door", "00-20-4A-00-00-01", at(50)},
             {"gone", "00-20-4A-00-00-02", at(51)},
             {"gate", "00-20-4A-00-00-03", a().segmentAddress}});
  run = runCli({"plan", "check", plan, "--adapter", a().hostInterface, "--json"});
  // No row is invalid now, but not every row is ready, and the exit status is 1.
  EXPECT_EQ(run.status, 1) << run.err;
  const Json checked = Json::parse(run.out);
  EXPECT_EQ(statuses(checked), (std::vector<std::string>{"ready", "not-found", "conflict"}));
  const Json& door = checked.at("rows").at(0);
  for (const char* key : {"line", "label", "mac", "model", "foundAt", "ip", "mask", "gateway", "status", "detail"}) {
    EXPECT_TRUE(door.contains(key)) << key;
  }
  EXPECT_EQ(door.at("line"), 2);
  EXPECT_EQ(door.at("label"), "door");
  EXPECT_EQ(door.at("mac"), "00-20-4A-00-00-01");
  EXPECT_EQ(door.at("foundAt"), at(20));
  EXPECT_EQ(door.at("ip"), at(50));
  // A device that did not answer has no address it was found at, so foundAt is null.
  EXPECT_TRUE(checked.at("rows").at(1).at("foundAt").is_null());
  // The conflict detail names the MAC address of the interface that holds the planned address,
  // here the segment side of a.
  EXPECT_EQ(checked.at("rows").at(2).at("detail"), "in use by " + uplinkMac());

  // The table for people, with the same statuses.
  run = runCli({"plan", "check", plan, "--adapter", a().hostInterface});
  EXPECT_EQ(run.status, 1) << run.err;
  // rfind with position 0 matches only at the start, so the table must begin with its LINE header.
  EXPECT_EQ(run.out.rfind("LINE", 0), 0u) << run.out;
  for (const char* word : {"ready", "not-found", "conflict"}) {
    EXPECT_NE(run.out.find(word), std::string::npos) << word;
  }

  // Only query-length datagrams may appear, whatever their number.
  for (const SimulatorRecord& record : heard("a.log")) {
    EXPECT_EQ(record.length, kDiscoveryQuery.size()) << "a check sends no record";
  }
}

// One bad row refuses the whole plan with status 2, before even the discovery query goes out.
TEST_F(PlanNetTest, PlanWithAnInvalidRowIsRefusedWholeBeforeAnythingIsSent) {
  ASSERT_NE(simulate(a(), {"00:20:4A:00:00:01@" + a().segmentAddress}, "a.log"), nullptr);
  const std::string plan = writePlan({{"door", "00-20-4A-00-00-01", at(50)},
                                      {"bad", "00-20-4A-00-00-0G", at(51)},
                                      {"far", "00-20-4A-00-00-03", "10.99.0.5"}});

  const CliRun run = runCli({"plan", "run", plan, "--adapter", a().hostInterface, "--yes"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find(plan + ":3: column mac: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(plan + ":4: column gateway: "), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(heard("a.log").empty());
}

TEST_F(PlanNetTest, RunWritesEveryDeviceConfirmsItAtItsNewAddressAndKeepsTheHistory) {
  ASSERT_TRUE(lab().addAddress(a().ns, a().segmentInterface, at(20) + "/24"));
  // Beyond the device at .20, --device-range supplies the devices that rows two and three name;
  // the restart delay makes verification wait.
  ASSERT_NE(simulate(a(), {"00:20:4A:00:00:01@" + at(20)}, "a.log",
                     {"--device-range", "00:20:4A:00:00:02@" + at(21), "2", "--restart-delay", kRestartDelay}),
            nullptr);
  const std::string plan = writePlan({{"one", "00-20-4A-00-00-01", at(50)},
                                      {"two", "00-20-4A-00-00-02", at(51)},
                                      {"three", "00-20-4A-00-00-03", at(52)}});

  // Verification is given 10 to see each device answer from its new address after its restart.
  const CliRun run = runCli({"plan", "run", plan, "--adapter", a().hostInterface, "--yes", "--verify", "10", "--json"});
  EXPECT_EQ(run.status, 0) << run.err;
  const Json report = Json::parse(run.out);
  EXPECT_EQ(statuses(report), (std::vector<std::string>{"confirmed", "confirmed", "confirmed"}));

  const std::vector<SimulatorRecord> records = heard("a.log");
  std::vector<std::size_t> writes;
  for (const SimulatorRecord& record : records) {
    if (record.length != kDiscoveryQuery.size()) writes.push_back(record.length);
  }
  // All three first records go out before any of the second ones, one device after another each
  // time.
  EXPECT_EQ(writes, (std::vector<std::size_t>{kSetupRecord0Length, kSetupRecord0Length, kSetupRecord0Length,
                                              kSetupRecord7Length, kSetupRecord7Length, kSetupRecord7Length}));

  // Each device's line went out with its records; its verification followed as a line of its own.
  EXPECT_EQ(history().size(), 6u);
  // Each device's delivery line and its later verification line read back as one entry, so 6 lines
  // give 3 entries.
  const std::vector<commission::HistoryEntry> entries = testing::labHistory(lab());
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[1].mac, "00-20-4A-00-00-02");
  EXPECT_EQ(entries[1].foundAt, at(21));
  EXPECT_EQ(entries[1].ip, at(51));
  EXPECT_EQ(entries[1].program, "netvell-cli");
  EXPECT_EQ(entries[1].outcome, "written");
  EXPECT_EQ(entries[1].verification, "confirmed");
  EXPECT_EQ(entries[1].run, report.at("run")) << "the report and the history name the same run";

  // The filter takes the MAC-ID in colon and lower-case form and matches the stored dash form.
  const CliRun shown = runCli({"history", "--json", "--mac", "00:20:4a:00:00:03"});
  EXPECT_EQ(shown.status, 0) << shown.err;
  const Json listed = Json::parse(shown.out);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].at("ip"), at(52));

  // The report reads back as the plan it ran: the segment's known-good state.
  std::ofstream(lab().path("report.json")) << run.out;
  // from-report prints exactly the plan's bytes, because writePlan wrote it in the same column
  // order and form the report's rows give back.
  const CliRun back = runCli({"plan", "from-report", lab().path("report.json")});
  EXPECT_EQ(back.status, 0) << back.err;
  std::ostringstream original;
  original << std::ifstream(plan).rdbuf();
  EXPECT_EQ(back.out, original.str());
}

// A device that keeps its old address is written but not confirmed: the plan fails with status 1
// and the history says why.
TEST_F(PlanNetTest, DeviceThatIgnoresTheRecordsIsStillAtItsOldAddress) {
  ASSERT_TRUE(lab().addAddress(a().ns, a().segmentInterface, at(20) + "/24"));
  // --ignore-records keeps the simulated device at .20 whatever it receives.
  ASSERT_NE(simulate(a(), {"00:20:4A:00:00:01@" + at(20)}, "a.log", {"--ignore-records"}), nullptr);
  const std::string plan = writePlan({{"one", "00-20-4A-00-00-01", at(50)}});

  const CliRun run = runCli({"plan", "run", plan, "--adapter", a().hostInterface, "--yes", "--verify", "2"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.out.find("still-at-old-address  answered from " + at(20) + ", not from " + at(50)),
            std::string::npos)
      << run.out;
  const std::vector<commission::HistoryEntry> entries = testing::labHistory(lab());
  ASSERT_EQ(entries.size(), 1u);
  // The records did go out, so the outcome is written; only the verification failed.
  EXPECT_EQ(entries[0].outcome, "written");
  EXPECT_EQ(entries[0].verification, "still-at-old-address");
}

// The lab gives the program text on stdin rather than a terminal, so without --yes nothing is
// confirmed and nothing is written.
TEST_F(PlanNetTest, WithoutATerminalOrYesNothingIsWritten) {
  ASSERT_NE(simulate(a(), {"00:20:4A:00:00:01@" + a().segmentAddress}, "a.log"), nullptr);
  const std::string plan = writePlan({{"one", "00-20-4A-00-00-01", at(50)}});

  const CliRun run = runCli({"plan", "run", plan, "--adapter", a().hostInterface});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("no terminal to confirm on and no --yes; nothing was written"), std::string::npos)
      << run.err;
  // Discovery may still have run, but every datagram heard must be the query.
  for (const SimulatorRecord& record : heard("a.log")) EXPECT_EQ(record.length, kDiscoveryQuery.size());
  // A refused run leaves no history line.
  EXPECT_TRUE(history().empty());
}

// Make hands out addresses from --first-ip upward, skipping ones in use, in MAC-ID order rather
// than answer order.
TEST_F(PlanNetTest, MakeGivesTheDevicesTheNextFreeAddressesInMacIdOrder) {
  ASSERT_TRUE(lab().addAddress(a().ns, a().segmentInterface, at(20) + "/24"));
  ASSERT_TRUE(lab().addAddress(a().ns, a().segmentInterface, at(21) + "/24"));
  // Answering in the reverse of MAC-ID order; .2 (the segment's own address) is in use.
  ASSERT_NE(simulate(a(), {"00:20:4A:00:00:09@" + at(20), "00:20:4A:00:00:01@" + at(21)}, "a.log"), nullptr);

  const CliRun run = runCli({"plan", "make", "--adapter", a().hostInterface, "--model", kModel,
                             "--first-ip", a().segmentAddress, "--mask", "255.255.255.0",
                             "--gateway", a().hostAddress, "--wait", "500"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The segment's address .2 is taken, so 00-...-01 gets .3 and 00-...-09 gets .4, each with an
  // empty label.
  EXPECT_EQ(run.out, "label,model,mac,ip,mask,gateway\n"
                     ",Velmar K-3320-11,00-20-4A-00-00-01," + at(3) + ",255.255.255.0," + a().hostAddress + "\n"
                     ",Velmar K-3320-11,00-20-4A-00-00-09," + at(4) + ",255.255.255.0," + a().hostAddress + "\n");
}

// The computers technicians use: the default route leaves through the devices' adapter, a
// factory-fresh device answers from outside the adapter's subnet, and a host that ignores
// pings holds a planned address. The off-subnet device still gets its records on the link and
// is confirmed; the silent host's address is a conflict, and its row's device gets nothing.
TEST_F(PlanNetTest, RunInTheFieldConfirmsTheOffSubnetDeviceAndKeepsOffAHostThatIgnoresPings) {
  // A link-local address, given a /16 below, so it lies outside the adapter's /24.
  const std::string factoryAddress = "169.254.5.5";
  // The default route leaves through the devices' adapter, as on a technician's computer.
  ASSERT_TRUE(lab().ip(topology().host, "route add default via " + at(254) + " dev " + a().hostInterface));
  ASSERT_TRUE(lab().addAddress(a().ns, a().segmentInterface, factoryAddress + "/16"));
  ASSERT_TRUE(lab().addAddress(a().ns, a().segmentInterface, at(20) + "/24"));
  ASSERT_TRUE(lab().addAddress(a().ns, a().segmentInterface, at(61) + "/24"));  // the quiet host
  std::string output;
  ASSERT_EQ(testing::runCommand({"ip", "netns", "exec", a().ns, "sysctl", "-qw", "net.ipv4.icmp_echo_ignore_all=1"},
                                output),
            0)
      << output;
  // Device 01 answers from the factory address, device 02 from .20 on the adapter's subnet.
  ASSERT_NE(simulate(a(), {"00:20:4A:00:00:01@" + factoryAddress, "00:20:4A:00:00:02@" + at(20)}, "a.log",
                     {"--restart-delay", kRestartDelay}),
            nullptr);
  // Row "taken" aims at .61, which the quiet host holds and answers for by ARP only.
  const std::string plan = writePlan({{"fresh", "00-20-4A-00-00-01", at(60)}, {"taken", "00-20-4A-00-00-02", at(61)}});

  const CliRun run = runCli({"plan", "run", plan, "--adapter", a().hostInterface, "--yes", "--verify", "10", "--json"});
  EXPECT_EQ(run.status, 1) << run.err;
  const Json report = Json::parse(run.out);
  // The off-subnet device is confirmed; the row whose address the quiet host holds is a conflict.
  EXPECT_EQ(statuses(report), (std::vector<std::string>{"confirmed", "conflict"}));
  EXPECT_EQ(report.at("rows")[0].at("foundAt"), factoryAddress);
  EXPECT_NE(report.at("rows")[1].at("detail").get<std::string>().find(uplinkMac()), std::string::npos)
      << report.at("rows")[1].at("detail");

  std::vector<std::string> recordsTo;
  for (const SimulatorRecord& record : heard("a.log")) {
    if (record.length != kDiscoveryQuery.size()) recordsTo.push_back(record.to);
  }
  // Both records of the fresh device go to its factory address, and nothing that is not a query
  // goes to .20.
  EXPECT_EQ(recordsTo, (std::vector<std::string>{factoryAddress, factoryAddress}));
}

// New addresses outside every subnet of this computer, with no route to them and then with the
// default route through the other adapter: the check asks on the devices' link all the same.
// A host there that ignores pings (it answers ARP only) holds one of them. A planned address
// that is this computer's own is a conflict that says so.
TEST_F(PlanNetTest, CheckAsksOnTheDevicesLinkWhateverTheRoutesSayAndKnowsThisComputersOwnAddress) {
  ASSERT_TRUE(lab().addAddress(a().ns, a().segmentInterface, at(20) + "/24"));
  ASSERT_TRUE(lab().addAddress(a().ns, a().segmentInterface, at(21) + "/24"));
  ASSERT_TRUE(lab().addAddress(a().ns, a().segmentInterface, at(22) + "/24"));
  for (const char* quiet : {"192.168.50.20/24", "192.168.50.21/24"}) {
    ASSERT_TRUE(lab().addAddress(a().ns, a().segmentInterface, quiet));
  }
  std::string output;
  ASSERT_EQ(testing::runCommand({"ip", "netns", "exec", a().ns, "sysctl", "-qw", "net.ipv4.icmp_echo_ignore_all=1"},
                                output),
            0)
      << output;
  ASSERT_NE(simulate(a(), {"00:20:4A:00:00:01@" + at(20), "00:20:4A:00:00:02@" + at(21),
                           "00:20:4A:00:00:03@" + at(22)},
                     "a.log"),
            nullptr);
  // One pass of the check under a different routing table, with its own quiet host address.
  struct Round {
    const char* name;
    std::string defaultVia;  // empty: no route to the planned subnet
    const char* quietHost;   // a fresh address, so that no earlier round's evidence decides
  };
  // The first round adds no route; the second adds a default route through segment b and leaves it
  // in place.
  for (const Round& round : {Round{"no route", "", "192.168.50.20"},
                             Round{"default route through the other adapter", topology().b.segmentAddress,
                                   "192.168.50.21"}}) {
    SCOPED_TRACE(round.name);
    if (!round.defaultVia.empty()) {
      ASSERT_TRUE(lab().ip(topology().host, "route add default via " + round.defaultVia));
    }
    const auto row = [](const char* label, const char* mac, const std::string& ip) {
      return std::string(label) + "," + kModel + "," + mac + "," + ip + ",255.255.255.0,0.0.0.0\n";
    };
    // The plan is rewritten each round so that row one names that round's quiet host.
    std::ofstream(lab().path("plan.csv")) << "label,model,mac,ip,mask,gateway\n"
                                          << row("quiet", "00-20-4A-00-00-01", round.quietHost)
                                          << row("free", "00-20-4A-00-00-02", "192.168.50.30")
                                          << row("own", "00-20-4A-00-00-03", a().hostAddress);

    const CliRun run = runCli({"plan", "check", lab().path("plan.csv"), "--adapter", a().hostInterface, "--json"});
    EXPECT_EQ(run.status, 1) << run.err;
    const Json report = Json::parse(run.out);
    // The quiet host's address and this computer's own are conflicts; .30, which nothing holds, is
    // ready.
    EXPECT_EQ(statuses(report), (std::vector<std::string>{"conflict", "ready", "conflict"}));
    EXPECT_EQ(report.at("rows")[0].at("detail"), "in use by " + uplinkMac());
    EXPECT_EQ(report.at("rows")[2].at("detail"), "this computer's own address");
  }
}

// A single assign with --verify prints its confirmation after the usual success line.
TEST_F(PlanNetTest, AssignVerifyConfirmsTheDeviceAtItsNewAddress) {
  ASSERT_NE(simulate(a(), {"00:20:4A:12:34:56@" + a().segmentAddress}, "a.log", {"--restart-delay", kRestartDelay}),
            nullptr);

  const CliRun run = runCli({"assign", "--model", kModel, "--mac", "00-20-4A-12-34-56", "--ip", at(50),
                             "--mask", "255.255.255.0", "--gateway", a().hostAddress, "--adapter",
                             a().hostInterface, "--verify", "5"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Settings well done!\nconfirmed: the device answers from " + at(50) + "\n");
  // The device's line went out at delivery; its verification followed as a line of its own.
  const std::vector<Json> lines = history();
  ASSERT_EQ(lines.size(), 2u);
  // The delivery line is written with verification pending; the result arrives as a separate event
  // line.
  EXPECT_EQ(lines[0].value("verification", ""), "pending");
  EXPECT_EQ(lines[1].value("event", ""), "verification");
  const std::vector<commission::HistoryEntry> read = testing::labHistory(lab());
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].verification, "confirmed");
  // Reading the history merges the two lines: verification confirmed, outcome delivered, where a
  // plan run records written.
  EXPECT_EQ(read[0].outcome, "delivered");
}

}  // namespace
}  // namespace netvell
