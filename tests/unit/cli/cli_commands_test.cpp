#include "tools/cli/cli_commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "commission/linux_history_file.h"
#include "commission/linux_run_context.h"
#include "keyword/advanced_keyword.h"
#include "link/net/address_text.h"
#include "tests/fakes/fake_adapter_locks.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/fake_interface_tables.h"
#include "tests/fakes/fake_reachability_probe.h"
#include "tests/fakes/answering_sockets.h"
#include "tests/fakes/fake_socket_layer.h"
#include "tests/unit/keyword/temp_folder.h"
#include "tools/cli/plan_commands.h"

// The commands on a real XportManager over fakes: no datagram leaves the process.
namespace netvell::cli {
namespace {

using netvell::testing::FakeClock;
using netvell::testing::FakeErrorText;
using netvell::testing::FakeInterfaceTables;
using netvell::testing::AnsweringSockets;
using netvell::testing::FakeSocketLayer;
using netvell::testing::pipeHolding;
using netvell::testing::TempFolder;

// Gives what a configuration line holds for a keyword: its hashFor value, not the keyword itself.
std::string keywordSetting(std::string keyword) { return AdvancedKeyword::hashFor(keyword); }

constexpr MacId kDeviceMac{0x00, 0x20, 0x4A, 0x12, 0x34, 0x56};
constexpr const char* kDeviceIp = "10.0.1.77";

class CliCommandsTest : public ::testing::Test {
 protected:
  CliCommandsTest() {
    sockets_.answers = {{kDeviceMac, kDeviceIp}};  // until a test clears them
    manager_.takeErrorLog();  // no configuration file here, and none needed
    for (const auto& [index, name, friendly, ip] :
         {std::tuple{2u, "eth0", "LAN 0", "10.0.0.1"}, std::tuple{3u, "eth1", "LAN 1", "10.0.1.1"}}) {
      tables_.list({.systemName = name, .friendlyName = friendly, .address = ip,
                    .description = std::string("Adapter ") + name, .interfaceIndex = index,
                    .mask = "255.255.255.0"});
    }
  }

  // Runs a command line with `input` as its (non-terminal) input; the exit status.
  int run(const std::vector<std::string>& line, const std::string& input = "") {
    const ParsedCommandLine parsed = parseCommandLine(line);
    // A line that answerOffline settles (help, version, a bad argument) returns its status without
    // touching any fake.
    if (auto status = answerOffline(parsed, out_, err_)) return *status;
    // The input reaches the command through a pipe, not a terminal;
    // AdapterQuestionsGetNoWithoutATerminal shows that questions then get No.
    const int fd = pipeHolding(input);
    // The user's configuration file comes first, then the system's; both sit in the temporary
    // folder and need not exist.
    const int status = runRequest(parsed.request, {manager_, tables_, errorText_, probe_,
                                                   workerClock_, {out_, err_, fd, false}, -1,
                                                   {folder_.path("user.conf"), folder_.path("etc.conf")},
                                                   adapterLocks_, sockets_, false, history_, context_});
    ::close(fd);
    return status;
  }

  std::vector<FakeSocketLayer::Sent> sent() const { return fake_.sent(); }

  TempFolder folder_;
  // Members are built in declaration order: sockets_ wraps fake_, and manager_ takes sockets_,
  // linkClock_, tables_ and errorText_, so all of these must stay declared above it.
  FakeSocketLayer fake_;
  AnsweringSockets sockets_{fake_};
  FakeClock linkClock_;  // the manager's 500 ms pauses pass at once
  // Only the manager's clock is fake; the workers the commands start run on a SteadyClock.
  SteadyClock workerClock_;
  FakeInterfaceTables tables_;
  FakeErrorText errorText_;
  XportManager manager_{LinkPorts{sockets_, linkClock_, tables_, errorText_}};
  netvell::testing::FakeReachabilityProbe probe_;
  netvell::testing::FakeAdapterLocks adapterLocks_;
  std::ostringstream out_;
  std::ostringstream err_;
  // An assignment appends to the history: the test's own, never the user's.
  commission::LinuxHistoryFile history_{folder_.path("state/netvell/history.jsonl")};
  // The user and host that reports carry, read once so tests can compare against them.
  const commission::RunContext context_ = commission::linuxRunContext();
};

// The MAC-ID, the adapter and the mode are left to each test, since they are what the tests vary.
std::vector<std::string> assignArguments(std::vector<std::string> extra) {
  std::vector<std::string> line = {"assign",  "--model", "Velmar K-3320-11", "--ip", "10.0.1.50",
                                   "--mask",  "255.255.255.0", "--gateway", "10.0.1.254"};
  line.insert(line.end(), extra.begin(), extra.end());
  return line;
}

TEST_F(CliCommandsTest, NormalRoadSendsBothRecordsToTheDeviceThatAnswered) {
  // --verbose adds the progress lines checked below.
  EXPECT_EQ(run(assignArguments({"--mac", "00-20-4a-12-34-56", "--adapter", "LAN 1", "--verbose"})), 0)
      << err_.str();
  EXPECT_EQ(out_.str(), "Settings well done!\n");
  EXPECT_NE(err_.str().find("Progress: 50%\nProgress: 80%\nProgress: 100%\nProgress: 0%\n"),
            std::string::npos)
      << err_.str();
  // The query, then record 0 and record 7: three datagrams, the query only four bytes long, sent
  // to the limited broadcast from LAN 1's address.
  const auto datagrams = sent();
  ASSERT_EQ(datagrams.size(), 3u);
  EXPECT_EQ(datagrams[0].bytes.size(), 4u);
  EXPECT_EQ(datagrams[0].destination, kLimitedBroadcast);
  EXPECT_EQ(fake_.socket(datagrams[0].socket).boundAddress, inetAddr("10.0.1.1"));
  // Both records go straight to the address the device answered from, on the device port.
  for (std::size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(datagrams[i].destination, inetAddr(kDeviceIp));
    EXPECT_EQ(datagrams[i].port, kDevicePort);
  }
  EXPECT_EQ(datagrams[1].bytes.size(), kSetupRecord0Length);
  EXPECT_EQ(datagrams[2].bytes.size(), kSetupRecord7Length);
  // The address to be given is probed once before anything is sent.
  EXPECT_EQ(probe_.calls().size(), 1u);
  EXPECT_TRUE(fake_.openSockets().empty()) << "the sockets are closed at the end";
}

// The earliest answer still decides; the other address is said.
TEST_F(CliCommandsTest, AMacIdThatAnswersFromTwoAddressesIsSaidAndTheEarliestGetsTheRecords) {
  sockets_.answers = {{kDeviceMac, kDeviceIp}, {kDeviceMac, "10.0.1.78"}};
  EXPECT_EQ(run(assignArguments({"--mac", "00-20-4A-12-34-56", "--adapter", "LAN 1"})), 0) << err_.str();
  EXPECT_EQ(out_.str(), "Settings well done!\n");
  EXPECT_NE(err_.str().find("netvell-cli: warning: 00-20-4A-12-34-56 answered from 10.0.1.77 and 10.0.1.78; the "
                            "records go to 10.0.1.77, which answered first\n"),
            std::string::npos)
      << err_.str();
  // Still three datagrams: the second address gets no record.
  const auto datagrams = sent();
  ASSERT_EQ(datagrams.size(), 3u);
  EXPECT_EQ(datagrams[1].destination, inetAddr(kDeviceIp));
  EXPECT_EQ(datagrams[2].destination, inetAddr(kDeviceIp));
}

// Another host answering for the device at its new address confirms nothing.
TEST_F(CliCommandsTest, VerificationIsNotConfirmedWhenTwoAddressesAnswerForTheDevice) {
  // After query 1 the device answers from its new address and its old one, as two hosts would; the
  // verification sees both and confirms nothing, so the status is 1 though the records were
  // delivered.
  sockets_.afterQuery = [&](int query) {
    if (query == 1) sockets_.answers = {{kDeviceMac, "10.0.1.50"}, {kDeviceMac, kDeviceIp}};
  };
  EXPECT_EQ(run(assignArguments({"--mac", "00-20-4A-12-34-56", "--adapter", "LAN 1", "--verify", "30"})), 1);
  EXPECT_EQ(out_.str(), "Settings well done!\n");
  EXPECT_NE(err_.str().find("netvell-cli: still at old address: answered from 10.0.1.50 and 10.0.1.77 in one round: "
                            "more than one host answers for its MAC-ID, so its answer from 10.0.1.50 confirms "
                            "nothing\n"),
            std::string::npos)
      << err_.str();
  // The single history entry carries the failed verification.
  const commission::HistoryFile history = commission::readHistory(folder_.path("state/netvell/history.jsonl"));
  ASSERT_EQ(history.entries.size(), 1u);
  EXPECT_EQ(history.entries[0].verification, "still-at-old-address");
}

TEST_F(CliCommandsTest, NormalRoadWithoutTheDeviceEndsWithStatusOne) {
  // A MAC-ID nobody answers for: the query goes out on LAN 0 and nothing follows it.
  EXPECT_EQ(run(assignArguments({"--mac", "00-20-4A-99-99-99", "--adapter", "LAN 0"})), 1);
  EXPECT_EQ(err_.str(), "Device Not Found!\n");
  EXPECT_EQ(out_.str(), "");
  ASSERT_EQ(sent().size(), 1u) << "the query only";
  EXPECT_EQ(fake_.socket(sent()[0].socket).boundAddress, inetAddr("10.0.0.1"));
}

TEST_F(CliCommandsTest, AddressInUseIsRefusedBeforeAnySocket) {
  // The probe reports that the address answered, so the assignment stops before any socket is
  // made.
  probe_.answer(ProbeOutcome::Answered);
  EXPECT_EQ(run(assignArguments({"--mac", "00-20-4A-12-34-56", "--adapter", "LAN 1", "--yes"})), 1);
  EXPECT_EQ(err_.str(), "Device with this IP address is already available!\n");
  EXPECT_EQ(fake_.createdCount(), 0u);
}

// The Assign command probes before its adapter is chosen; an adapter named on the command line
// is chosen already, and the address is asked about on its link.
TEST_F(CliCommandsTest, AssignProbesOnTheNamedAdaptersLinkAndElseWhereTheRoutesLead) {
  EXPECT_EQ(run(assignArguments({"--mac", "00-20-4a-12-34-56", "--adapter", "LAN 1"})), 0) << err_.str();
  EXPECT_EQ(probe_.calls().size(), 1u);
  // The probe gets the named adapter's interface index and address.
  EXPECT_EQ(probe_.calls().back().adapter, (ProbeAdapter{3, inetAddr("10.0.1.1")}));

  // With no adapter named the probe is left to the routes, and the run then fails at the
  // unconfirmed adapter question.
  EXPECT_EQ(run(assignArguments({"--mac", "00-20-4a-12-34-56"})), 1);
  EXPECT_EQ(probe_.calls().size(), 2u);
  EXPECT_EQ(probe_.calls().back().adapter, std::nullopt);
}

TEST_F(CliCommandsTest, AdapterQuestionsGetNoWithoutATerminal) {
  // Each adapter is offered in turn and refused, since the input is no terminal; the run ends
  // before any socket is made.
  EXPECT_EQ(run(assignArguments({"--mac", "00-20-4A-12-34-56"})), 1);
  EXPECT_NE(err_.str().find("Do you want to use this network-adapter?\n\nLAN 0\n"), std::string::npos);
  EXPECT_NE(err_.str().find("Abort: No proper network-adapters found!\n"), std::string::npos);
  EXPECT_NE(err_.str().find("no network adapter was confirmed; nothing was sent"), std::string::npos);
  EXPECT_EQ(fake_.createdCount(), 0u);
}

TEST_F(CliCommandsTest, AdvancedModeWithTheRightKeywordBroadcastsBothRecords) {
  // A user's own keyword counts for nothing unless the system file allows it.
  std::string keyword = "harbour light";
  // The hash in the user's file is ignored, while the keyword read from the input, a different
  // one, is accepted.
  folder_.write("user.conf", "AdvModeKeyword=" + AdvancedKeyword::hashFor(keyword) + "\n");
  // --yes answers the broadcast question, and the line shows that the answer came from the option.
  EXPECT_EQ(run(assignArguments({"--advanced", "--adapter", "LAN 1", "--yes"}), "pelican\n"), 0)
      << err_.str();
  EXPECT_EQ(out_.str(), "Settings well done!\n");
  EXPECT_NE(err_.str().find("All Velmar devices will set to the same IP address with broadcast "
                            "message on this network:\nLAN 1\nAre you sure? \n[y/N] y (--yes)"),
            std::string::npos)
      << err_.str();
  const auto datagrams = sent();
  // No query in Advanced Mode: both records go to the limited broadcast from LAN 1's address.
  ASSERT_EQ(datagrams.size(), 2u);
  EXPECT_EQ(datagrams[0].bytes.size(), kSetupRecord0Length);
  EXPECT_EQ(datagrams[1].bytes.size(), kSetupRecord7Length);
  for (const auto& datagram : datagrams) {
    EXPECT_EQ(datagram.destination, kLimitedBroadcast);
    EXPECT_EQ(fake_.socket(datagram.socket).boundAddress, inetAddr("10.0.1.1"));
  }
}

TEST_F(CliCommandsTest, AdvancedModesBroadcastIsRecordedInTheHistory) {
  ASSERT_EQ(run(assignArguments({"--advanced", "--adapter", "LAN 1", "--yes"}), "pelican\n"), 0) << err_.str();
  const std::string history = folder_.read("state/netvell/history.jsonl");
  // A broadcast has no MAC-ID, so mac is empty and foundAt is the limited broadcast; the
  // verification is off.
  EXPECT_NE(history.find(R"("program":"netvell-cli","adapter":"LAN 1","adapterAddress":"10.0.1.1",)"
                         R"("model":"Velmar K-3320-11","mac":"","foundAt":"255.255.255.255","ip":"10.0.1.50",)"
                         R"("mask":"255.255.255.0","gateway":"10.0.1.254","outcome":"delivered","verification":"off"})"
                         "\n"),
            std::string::npos)
      << history;
  // Exactly one line, since nothing is verified.
  EXPECT_EQ(std::count(history.begin(), history.end(), '\n'), 1);
}

// The device's line is on the disk as soon as its records went out, before the verification
// ends; the verification adds a line of its own, and the history reads one entry with it.
TEST_F(CliCommandsTest, VerifiedAssignmentWritesItsLineAtDeliveryAndItsVerificationAfter) {
  std::string duringVerification;
  // After query 1 the device answers from its new address; after query 2, while the verification
  // runs, the file is read to see what it held then.
  sockets_.afterQuery = [&](int query) {
    if (query == 1) sockets_.answers = {{kDeviceMac, "10.0.1.50"}};  // back after its restart
    if (query == 2) duringVerification = folder_.read("state/netvell/history.jsonl");
  };
  EXPECT_EQ(run(assignArguments({"--mac", "00-20-4A-12-34-56", "--adapter", "LAN 1", "--verify", "30"})), 0)
      << err_.str();
  EXPECT_EQ(out_.str(), "Settings well done!\nconfirmed: the device answers from 10.0.1.50\n");

  // During the verification the file holds one delivered entry that is still pending.
  const commission::HistoryFile before = commission::historyFromText(duringVerification);
  ASSERT_EQ(before.entries.size(), 1u) << duringVerification;
  EXPECT_EQ(before.entries[0].outcome, "delivered");
  EXPECT_EQ(before.entries[0].verification, "pending");
  const std::string lines = folder_.read("state/netvell/history.jsonl");
  // Two lines on disk but one entry once read: the verification line is joined to its entry by run
  // and MAC-ID.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2) << lines;
  const commission::HistoryFile after = commission::historyFromText(lines);
  ASSERT_EQ(after.entries.size(), 1u) << lines;
  EXPECT_EQ(after.entries[0].run, before.entries[0].run);
  EXPECT_FALSE(after.entries[0].run.empty());
  EXPECT_EQ(after.entries[0].verification, "confirmed");
  EXPECT_TRUE(after.unmatchedLines.empty());
}

// Ctrl+C while the device is looked for ends the verification, not the line: it stays, and the
// command says so.
TEST_F(CliCommandsTest, StoppingTheVerificationKeepsTheDevicesLine) {
  std::string duringVerification;
  // Raising SIGINT inside query 2 plays a Ctrl+C in the middle of the verification, after the
  // delivery line is on disk.
  sockets_.afterQuery = [&](int query) {
    if (query != 2) return;
    duringVerification = folder_.read("state/netvell/history.jsonl");
    std::raise(SIGINT);
  };
  // The 600-second bound is not what ends this run; the signal does, with status 1.
  EXPECT_EQ(run(assignArguments({"--mac", "00-20-4A-12-34-56", "--adapter", "LAN 1", "--verify", "600"})), 1);
  EXPECT_NE(err_.str().find("the verification was stopped; the device was written and the history keeps its line"),
            std::string::npos)
      << err_.str();
  EXPECT_EQ(commission::historyFromText(duringVerification).entries.size(), 1u) << duringVerification;
  const commission::HistoryFile history = commission::readHistory(folder_.path("state/netvell/history.jsonl"));
  ASSERT_EQ(history.entries.size(), 1u);
  EXPECT_EQ(history.entries[0].outcome, "delivered");
  // The entry keeps delivered, and its verification reads off rather than pending.
  EXPECT_EQ(history.entries[0].verification, "off");
}

TEST_F(CliCommandsTest, AHistoryThatCannotBeWrittenStopsTheAssignmentBeforeAnythingIsSent) {
  // A plain file where the history path needs a folder makes the history unwritable.
  folder_.write("plain", "a file, not a folder");
  history_ = commission::LinuxHistoryFile(folder_.path("plain/netvell/history.jsonl"));
  EXPECT_EQ(run(assignArguments({"--mac", "00-20-4A-12-34-56", "--adapter", "LAN 1"})), 1);
  EXPECT_NE(err_.str().find("netvell-cli: the history cannot be written, so nothing is sent: "), std::string::npos)
      << err_.str();
  EXPECT_NE(err_.str().find("Not a directory"), std::string::npos) << err_.str();
  // The history is checked first: neither the probe nor any socket was reached.
  EXPECT_EQ(probe_.calls().size(), 0u);
  EXPECT_EQ(fake_.createdCount(), 0u);
}

// `history` shows one entry per device and run with its latest verification, and names a
// verification that has no entry to complete.
TEST_F(CliCommandsTest, HistoryShowsEachDeviceOfARunOnceWithItsVerification) {
  commission::HistoryEntry entry;
  entry.time = "2026-12-17T16:04:09Z";
  entry.run = "20261217T160409Z-3f9a1c";
  entry.mac = "00-20-4A-12-34-56";
  entry.outcome = "written";
  entry.verification = "pending";
  // An entry, its verification, and a verification for a run with no entry; the third line is the
  // one named in the error.
  folder_.write("state/netvell/history.jsonl",
                commission::historyLine(entry) + "\n" +
                    commission::historyLine(commission::HistoryVerification{"2026-12-17T16:04:20Z", entry.run,
                                                                            entry.mac, "confirmed"}) +
                    "\n" +
                    commission::historyLine(commission::HistoryVerification{"2026-12-17T16:04:20Z", "elsewhere",
                                                                            entry.mac, "confirmed"}) +
                    "\n");
  // The unmatched line makes the status 1, while the matched entry is still shown.
  EXPECT_EQ(run({"history", "--json"}), 1);
  EXPECT_EQ(err_.str(), "netvell-cli: " + folder_.path("state/netvell/history.jsonl") +
                            ":3: a verification with no entry of its device and run before it\n");
  const auto shown = nlohmann::json::parse(out_.str());
  ASSERT_EQ(shown.size(), 1u) << out_.str();
  EXPECT_EQ(shown[0]["run"], "20261217T160409Z-3f9a1c");
  EXPECT_EQ(shown[0]["verification"], "confirmed");

  out_.str("");
  EXPECT_EQ(run({"history"}), 1);
  const std::string table = out_.str();
  EXPECT_NE(table.find("2026-12-17T16:04:09Z  20261217T160409Z-3f9a1c  "), std::string::npos) << table;
  // The table has two lines in all for the one entry.
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 2) << table;
}

// A history of thousands of bad lines is said in eleven lines; one that cannot be read fails.
TEST_F(CliCommandsTest, HistoryBadLinesAreSummarisedAndAnUnreadableHistoryFails) {
  const std::string file = folder_.path("state/netvell/history.jsonl");
  std::string garbage;
  // Of 5000 bad lines the first 10 are named and the remaining 4990 are counted in one line.
  for (int i = 0; i < 5000; ++i) garbage += "garbage\n";
  folder_.write("state/netvell/history.jsonl", garbage);
  EXPECT_EQ(run({"history"}), 1);
  std::string expected;
  for (int line = 1; line <= 10; ++line) {
    expected += "netvell-cli: " + file + ":" + std::to_string(line) + ": not a history entry\n";
  }
  EXPECT_EQ(err_.str(), expected + "netvell-cli: " + file + ": and 4990 more bad lines\n");

  std::filesystem::remove(file);
  // A folder at the history's path cannot be read, and nothing is printed to out.
  std::filesystem::create_directory(file);
  err_.str("");
  out_.str("");
  EXPECT_EQ(run({"history"}), 1);
  EXPECT_EQ(err_.str(), "netvell-cli: the history cannot be read: " + file + " is not a regular file\n");
  EXPECT_EQ(out_.str(), "");
}

TEST_F(CliCommandsTest, AdvancedModeRefusalsSendNothing) {
  struct Row {
    const char* name;
    std::vector<std::string> extra;
    std::string input;
    const char* error;
    bool probed;
  };
  // The first three rows fail at the keyword, before the probe; the last has a good keyword but no
  // --yes, so it is probed and then not confirmed.
  for (const Row& row : {
           Row{"wrong keyword", {"--yes"}, "Pelican\n", "password not correct!\n", false},
           Row{"a user's own keyword", {"--yes"}, "harbour light\n", "password not correct!\n", false},
           Row{"no keyword", {"--yes"}, "", "none was given", false},
           Row{"not confirmed", {}, "pelican\n", "not confirmed; nothing was sent", true},
       }) {
    SCOPED_TRACE(row.name);
    // Rewritten for each row with the hash of the keyword the second row types, to show that a
    // user's file cannot make that keyword valid.
    folder_.write("user.conf", "AdvModeKeyword=" + keywordSetting("harbour light") + "\n");
    std::vector<std::string> extra = {"--advanced", "--adapter", "LAN 1"};
    extra.insert(extra.end(), row.extra.begin(), row.extra.end());
    err_.str("");
    // Each row starts with no recorded probe calls and an empty error stream.
    probe_.forgetCalls();
    EXPECT_EQ(run(assignArguments(extra), row.input), 1);
    EXPECT_NE(err_.str().find(row.error), std::string::npos) << err_.str();
    EXPECT_EQ(!probe_.calls().empty(), row.probed);
    EXPECT_TRUE(sent().empty());
  }
}

TEST_F(CliCommandsTest, AddressesNoDeviceCanHoldAreRefusedBeforeAnythingIsProbedOrSent) {
  struct Row {
    const char* name;
    std::vector<std::string> line;
    std::string error;
  };
  const std::vector<std::string> make = {"plan", "make", "--adapter", "LAN 1", "--model", "Velmar K-3320-11"};
  const auto with = [](std::vector<std::string> line, std::vector<std::string> extra) {
    line.insert(line.end(), extra.begin(), extra.end());
    return line;
  };
  // Each row is refused with the bad-arguments status and exactly the message shown, before the
  // probe, any socket, any adapter lock or the history.
  for (const Row& row : {
           Row{"multicast ip",
               {"assign", "--model", "Velmar K-3320-11", "--mac", "00-20-4A-12-34-56", "--ip", "224.0.0.5", "--mask",
                "255.255.255.0", "--gateway", "0.0.0.0", "--adapter", "LAN 1", "--yes"},
               "netvell-cli: option --ip: The IP address 224.0.0.5 cannot be given to a device: it is a multicast "
               "address.\n"},
           // Advanced Mode would write them into every device: refused before the keyword is asked.
           Row{"advanced mode, gateway outside and mask with a gap",
               {"assign", "--model", "Velmar K-3320-11", "--advanced", "--ip", "10.0.1.50", "--mask", "255.0.255.0",
                "--gateway", "10.9.9.9", "--adapter", "LAN 1", "--yes"},
               "netvell-cli: option --mask: The subnet mask 255.0.255.0 cannot be given to a device: its ones must "
               "run from the left without a gap.\n"},
           Row{"plan make from an empty first address",
               with(make, {"--first-ip", "0.0.0.0", "--mask", "255.255.255.0", "--gateway", "0.0.0.0"}),
               "netvell-cli: option --first-ip: The first address is empty (0.0.0.0): a device needs an address of "
               "its own.\n"},
           Row{"plan make with the subnet's broadcast as gateway",
               with(make, {"--first-ip", "10.0.1.10", "--mask", "255.255.255.0", "--gateway", "10.0.1.255"}),
               "netvell-cli: option --gateway: The standard gateway 10.0.1.255 cannot be given to a device: it is "
               "the broadcast address of 10.0.1.0/24.\n"},
       }) {
    SCOPED_TRACE(row.name);
    err_.str("");
    // Keyword input is supplied, yet the Advanced Mode row is refused before it is read.
    EXPECT_EQ(run(row.line, "pelican\n"), kExitBadArguments);
    EXPECT_EQ(err_.str(), row.error);
    EXPECT_EQ(probe_.calls().size(), 0u);
    EXPECT_EQ(fake_.createdCount(), 0u);
    EXPECT_TRUE(adapterLocks_.attempts().empty());
  }
  // No row created the history file.
  EXPECT_FALSE(std::filesystem::exists(folder_.path("state/netvell/history.jsonl")));
}

TEST_F(CliCommandsTest, UnusableKeywordSettingIsReportedAsSuchWithoutAskingForTheKeyword) {
  // The system file holds a setting the program cannot use; the error names that file, and the
  // typed keyword is never compared.
  folder_.write("etc.conf", "AdvModeKeyword=pelican\n");
  EXPECT_EQ(run(assignArguments({"--advanced", "--adapter", "LAN 1", "--yes"}), "pelican\n"), 1);
  EXPECT_NE(err_.str().find(folder_.path("etc.conf")), std::string::npos) << err_.str();
  EXPECT_NE(err_.str().find("every keyword is refused"), std::string::npos) << err_.str();
  EXPECT_EQ(err_.str().find("password not correct!"), std::string::npos) << err_.str();
  EXPECT_EQ(fake_.createdCount(), 0u);
}

TEST_F(CliCommandsTest, DiscoverListsTheDevicesThatAnswered) {
  // Each device is one line: its MAC-ID, two spaces, its address.
  EXPECT_EQ(run({"discover", "--adapter", "LAN 1", "--wait", "100"}), 0) << err_.str();
  EXPECT_EQ(out_.str(), "00-20-4A-12-34-56  10.0.1.77\n");
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_EQ(fake_.socket(sent()[0].socket).boundAddress, inetAddr("10.0.1.1"));

  out_.str("");
  EXPECT_EQ(run({"discover", "--adapter", "LAN 1", "--wait", "100", "--json"}), 0);
  EXPECT_EQ(out_.str(),
            "{\"adapter\": \"LAN 1\", \"devices\": [{\"mac\": \"00-20-4A-12-34-56\", "
            "\"address\": \"10.0.1.77\"}]}\n");

  // Answers with MAC-IDs that no device can have are nobody's.
  out_.str("");
  // An all-zero MAC-ID, the all-ones broadcast and a multicast one (low bit of the first octet
  // set) are dropped; only the real device is listed.
  sockets_.answers = {{MacId{}, "10.0.1.80"},
                      {MacId{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "10.0.1.81"},
                      {MacId{0x01, 0x00, 0x5E, 0x00, 0x00, 0xFB}, "10.0.1.82"},
                      {kDeviceMac, kDeviceIp}};
  EXPECT_EQ(run({"discover", "--adapter", "LAN 1", "--wait", "100"}), 0) << err_.str();
  EXPECT_EQ(out_.str(), "00-20-4A-12-34-56  10.0.1.77\n");

  out_.str("");
  sockets_.answers.clear();
  // With no answers and no wait the list is empty and the status is still 0.
  EXPECT_EQ(run({"discover", "--adapter", "LAN 1", "--wait", "0", "--json"}), 0);
  EXPECT_EQ(out_.str(), "{\"adapter\": \"LAN 1\", \"devices\": []}\n");
}

// Answers beyond the device table's bound are not kept, and the front ends say how many.
TEST_F(CliCommandsTest, AFloodOfAnswersIsBoundedAndSaid) {
  // Five more answers than the table keeps, which the message counts as beyond 65,536.
  const std::size_t flood = XportManager::kDeviceTableLimit + 5;
  const auto dotted = [](std::size_t i) {
    return "10." + std::to_string(1 + (i >> 16)) + "." + std::to_string((i >> 8) & 0xFF) + "." + std::to_string(i & 0xFF);
  };
  const std::string notKept =
      "netvell-cli: 5 answers beyond 65,536 were not kept; a device that answered late may be missing.\n";

  // Discover: one line per kept answer (each with a MAC-ID of its own).
  sockets_.answers.clear();
  for (std::size_t i = 0; i < flood; ++i) {
    // The low three octets count i, so each answer has a MAC-ID of its own: i = 258 gives
    // 02-00-00-00-01-02.
    sockets_.answers.push_back({MacId{0x02, 0, 0, static_cast<std::uint8_t>(i >> 16), static_cast<std::uint8_t>(i >> 8),
                                      static_cast<std::uint8_t>(i)},
                                "10.0.1.77"});
  }
  EXPECT_EQ(run({"discover", "--adapter", "LAN 1", "--wait", "0"}), 0) << err_.str();
  const std::string listed = out_.str();
  // Exactly the kept answers are listed, the first being i = 0.
  EXPECT_EQ(static_cast<std::size_t>(std::count(listed.begin(), listed.end(), '\n')), XportManager::kDeviceTableLimit);
  EXPECT_EQ(listed.substr(0, 19), "02-00-00-00-00-00  ");
  EXPECT_EQ(err_.str(), notKept);

  // Plan make: one MAC-ID from every address, so no row; its reason names ten addresses, not all.
  sockets_.answers.clear();
  // One MAC-ID from every address: the plan leaves it out, names ten addresses and counts the
  // other 65526 kept ones (65536 - 10).
  for (std::size_t i = 0; i < flood; ++i) sockets_.answers.push_back({kDeviceMac, dotted(i)});
  err_.str("");
  EXPECT_EQ(run({"plan", "make", "--adapter", "LAN 1", "--model", "Velmar K-3320-11", "--first-ip", "10.0.1.10",
                 "--mask", "255.255.255.0", "--gateway", "10.0.1.254", "--wait", "0"}),
            1);
  EXPECT_EQ(err_.str(), notKept +
                            "netvell-cli: 00-20-4A-12-34-56: two devices answer with this MAC-ID, from 10.1.0.0, "
                            "10.1.0.1, 10.1.0.2, 10.1.0.3, 10.1.0.4, 10.1.0.5, 10.1.0.6, 10.1.0.7, 10.1.0.8, "
                            "10.1.0.9 and 65526 more; left out of the plan\n"
                            "netvell-cli: no device answered on LAN 1\n");
}

TEST_F(CliCommandsTest, AnAdapterThatDoesNotExistIsABadArgumentOfEveryCommand) {
  // A plan with a header only, so plan check and plan run get as far as the adapter.
  folder_.write("plan.csv", "model,mac,ip,mask,gateway\n");
  for (const std::vector<std::string>& line : {
           std::vector<std::string>{"discover", "--adapter", "LAN 7"},
           assignArguments({"--mac", "00-20-4A-12-34-56", "--adapter", "LAN 7", "--yes"}),
           std::vector<std::string>{"plan", "make", "--adapter", "LAN 7", "--model", "Velmar K-3320-11", "--first-ip",
                                    "10.0.1.50", "--mask", "255.255.255.0", "--gateway", "10.0.1.254"},
           std::vector<std::string>{"plan", "check", folder_.path("plan.csv"), "--adapter", "LAN 7"},
           std::vector<std::string>{"plan", "run", folder_.path("plan.csv"), "--adapter", "LAN 7", "--yes"},
       }) {
    SCOPED_TRACE(line[0] + " " + line[1]);
    err_.str("");
    // Status 2 for each command, reached before even the address probe.
    EXPECT_EQ(run(line), 2);
    EXPECT_EQ(err_.str(), "netvell-cli: no network adapter named LAN 7\n");
    EXPECT_EQ(probe_.calls().size(), 0u) << "not even the address check";
    EXPECT_EQ(fake_.createdCount(), 0u);
  }
  // Shown, not obeyed.
  err_.str("");
  // Control characters in a name are printed escaped, as \x1b, so the terminal does not act on
  // them.
  EXPECT_EQ(run({"discover", "--adapter", "LAN\x1b[2J"}), 2);
  EXPECT_EQ(err_.str(), "netvell-cli: no network adapter named LAN\\x1b[2J\n");
  err_.str("");
  EXPECT_EQ(run({"discover", "--adapter", "LAN 1", "\x1b[2J"}), 2);
  EXPECT_EQ(err_.str().substr(0, err_.str().find('\n')), "netvell-cli: unexpected argument '\\x1b[2J'");
}

TEST_F(CliCommandsTest, PlanCheckReadsASpreadsheetExportAndEndsWithASummary) {
  // Semicolons between cells, a CR alone ending each line, and an extra column: a spreadsheet
  // export that is still read.
  folder_.write("plan.csv",
                "label;model;mac;ip;mask;gateway;notes\r"
                "door;Velmar K-3320-11;00-20-4A-12-34-56;10.0.1.50;255.255.255.0;10.0.1.254;new\r");
  EXPECT_EQ(run({"plan", "check", folder_.path("plan.csv"), "--adapter", "LAN 1", "--wait", "0"}), 0) << err_.str();
  EXPECT_EQ(err_.str(), "netvell-cli: " + folder_.path("plan.csv") +
                            ":1: column notes: not a column of a plan; its cells are ignored\n");
  const std::string table = out_.str();
  EXPECT_NE(table.find("\n2      door   00-20-4A-12-34-56  10.0.1.77        10.0.1.50        ready\n\n1 row in "),
            std::string::npos)
      << table;
  // The summary ends with the count per state.
  EXPECT_EQ(table.substr(table.size() - 12), " s: 1 ready\n") << table;

  out_.str("");
  EXPECT_EQ(run({"plan", "check", folder_.path("plan.csv"), "--adapter", "LAN 1", "--wait", "0", "--json"}), 0);
  const auto report = nlohmann::json::parse(out_.str());
  // A run identifier is 23 characters long.
  EXPECT_EQ(report.at("run").get<std::string>().size(), 23u) << report;
  EXPECT_EQ(report.at("summary").at("counts"), nlohmann::json::parse(R"({"ready": 1})"));
  EXPECT_TRUE(report.at("summary").at("seconds").is_number());
  // Who ran it, where, when and with what, as the window's report says it.
  EXPECT_EQ(report.at("adapter"), "LAN 1");
  EXPECT_EQ(report.at("adapterAddress"), "10.0.1.1");
  EXPECT_EQ(report.at("user"), context_.user);
  EXPECT_EQ(report.at("host"), context_.host);
  EXPECT_EQ(report.at("program"), "netvell-cli");
  EXPECT_FALSE(report.at("version").get<std::string>().empty());
  const std::string time = report.at("time");
  // A UTC time to the second: 20 characters ending in Z.
  EXPECT_EQ(time.size(), 20u) << time;
  EXPECT_TRUE(time.ends_with('Z')) << time;
}

// runnerLimits turns the request's --wait into the discovery wait and its --verify seconds into
// the bound of the verification.
TEST(PlanRunnerLimitsTest, DiscoveryWaitAndVerificationComeFromTheOptions) {
  PlanCheckRequest check;
  check.waitMs = 750;
  EXPECT_EQ(runnerLimits(check).discoveryWait, std::chrono::milliseconds(750));
  PlanRunRequest run;
  run.waitMs = 0;
  run.verifySeconds = 30;
  EXPECT_EQ(runnerLimits(run).discoveryWait, std::chrono::milliseconds(0));
  EXPECT_EQ(runnerLimits(run).verifyBound, std::chrono::seconds(30));
}

TEST_F(CliCommandsTest, PlanFilesThatCannotBeReadAreSaidWithTheReason) {
  struct Row {
    const char* name;
    std::string file;
    std::string reason;
  };
  for (const Row& row : {Row{"a folder", folder_.path(), "it is a folder"},
                         Row{"missing", folder_.path("gone.csv"), "No such file or directory"},
                         Row{"a device without end", "/dev/zero", "it is larger than 32 MiB"}}) {
    SCOPED_TRACE(row.name);
    err_.str("");
    // An unreadable plan file is a bad argument, status 2, found before any socket is made.
    EXPECT_EQ(run({"plan", "check", row.file, "--adapter", "LAN 1"}), 2);
    EXPECT_EQ(err_.str(), "netvell-cli: the plan file " + row.file + " cannot be read: " + row.reason + "\n");
  }
  EXPECT_EQ(fake_.createdCount(), 0u);
}

TEST_F(CliCommandsTest, DiscoverLocksItsAdapterBeforeTheQueryAndReleasesIt) {
  EXPECT_EQ(run({"discover", "--adapter", "LAN 1", "--wait", "0"}), 0) << err_.str();
  // The lock is taken under the system name, eth1, not the friendly name LAN 1, and is no longer
  // held after the run.
  EXPECT_EQ(adapterLocks_.attempts(), std::vector<std::string>{"eth1"});
  EXPECT_FALSE(adapterLocks_.held("eth1"));

  err_.str("");
  adapterLocks_.failure = "no lock folder";
  EXPECT_EQ(run({"discover", "--adapter", "LAN 1", "--wait", "0"}), 1);
  EXPECT_EQ(err_.str(),
            "netvell-cli: The network adapter LAN 1 (eth1) cannot be reserved: no lock folder\n");
  // fake_ still holds the first run's query, so a size of one shows that the second run sent none.
  EXPECT_EQ(sent().size(), 1u) << "no query after the first run's";
}

TEST_F(CliCommandsTest, AdaptersAreListedAsTheChoiceOffersThem) {
  // An adapter that is a port of a bridge is left out of the list, and its reason goes to err.
  tables_.info[0].portOf = "br0";
  EXPECT_EQ(run({"adapters"}), 0);
  EXPECT_EQ(out_.str().find("eth0"), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find("LAN 1\n  System name:  eth1\n"), std::string::npos) << out_.str();
  EXPECT_EQ(err_.str(), "netvell-cli: eth0 is not offered: it is a port of br0\n");
  EXPECT_EQ(fake_.createdCount(), 0u);

  err_.str("");
  // eth0 is still a bridge port, so with eth1 down no adapter is left, yet the status stays 0.
  tables_.info[1].up = false;
  EXPECT_EQ(run({"adapters"}), 0);
  EXPECT_NE(err_.str().find("eth1 is not offered: it is down\n"), std::string::npos) << err_.str();
  EXPECT_NE(err_.str().find("no adapter can carry the discovery query"), std::string::npos) << err_.str();
}

// Listing failures are told in words of this system, not by the codes of another.
TEST_F(CliCommandsTest, AdapterListingFailuresAreSaidInWords) {
  // Only code 13 has a text; 9999 has none and is shown as its number.
  errorText_.texts = {{13, "Permission denied"}};
  struct Row {
    const char* name;
    std::uint32_t addressResult;
    std::uint32_t infoResult;
    int status;
    const char* said;
  };
  // kListingNoData from both listings means only loopback (status 1), and a refused information
  // listing fails with its text; an address listing with no data or an unknown code still ends
  // with status 0.
  const Row rows[] = {
      {"only loopback", kListingNoData, kListingNoData, 1, "netvell-cli: there is no network adapter besides loopback\n"},
      {"information listing refused", 0, 13, 1, "netvell-cli: the adapters cannot be listed: Permission denied\n"},
      {"no IPv4 address", kListingNoData, 0, 0, "netvell-cli: no network adapter has an IPv4 address\n"},
      {"address listing without a text", 9999, 0, 0,
       "netvell-cli: the adapters' IPv4 addresses cannot be listed: error 9999\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    err_.str("");
    tables_.addressResult = row.addressResult;
    tables_.infoResult = row.infoResult;
    EXPECT_EQ(run({"adapters"}), row.status);
    EXPECT_EQ(err_.str(), row.said);
  }
}

}  // namespace
}  // namespace netvell::cli
