/*
 * Checks parseCommandLine and its parsers for MAC-IDs and IPv4 addresses: what each command reads
 * into its request and the defaults it fills in. A faulty line turns into a HelpRequest that
 * carries an error text and the topic of the usage to show. The last test also runs answerOffline
 * on each bad line; it writes that usage to the error stream and returns kExitBadArguments.
 * assignLine supplies a complete assign line to which a test adds options, or from which it
 * removes them.
 */
#include "tools/cli/cli_arguments.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tools/cli/cli_commands.h"

namespace netvell::cli {
namespace {

// The octets are kept as typed, case included; the separator must be a dash or a colon, the same
// one five times, with nothing before or after.
TEST(CliArgumentsTest, MacIdIsSixTwoDigitOctetsWithOneSeparator) {
  using Octets = std::array<std::string, kMacLength>;
  // Colons and lower case are as good as dashes and upper case.
  EXPECT_EQ(parseMacId("00-20-4A-12-34-56"), (Octets{"00", "20", "4A", "12", "34", "56"}));
  EXPECT_EQ(parseMacId("00:20:4a:ff:0B:c9"), (Octets{"00", "20", "4a", "ff", "0B", "c9"}));
  // Each row breaks one rule: the count of octets, mixed separators, a one- or three-digit octet,
  // a non-hex digit, dots, surrounding spaces, an empty octet or a sign.
  for (const char* text : {"", "00-20-4A-12-34", "00-20-4A-12-34-56-78", "00-20:4A-12-34-56",
                           "0-20-4A-12-34-56", "000-20-4A-12-34-5", "00-20-4G-12-34-56",
                           "00.20.4A.12.34.56", "0020.4A12.3456", " 00-20-4A-12-34-56",
                           "00-20-4A-12-34-56 ", "00--20-4A-12-34-5", "+0-20-4A-12-34-56"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(parseMacId(text));
  }
}

TEST(CliArgumentsTest, AddressIsFourDecimalPartsWithoutLeadingZeros) {
  const std::optional<Address> address = parseAddress("192.168.1.20");
  ASSERT_TRUE(address);
  EXPECT_EQ(address->value, 0xC0A80114u);
  EXPECT_EQ(address->text, "192.168.1.20");
  EXPECT_EQ(parseAddress("0.0.0.0")->value, 0u);
  EXPECT_EQ(parseAddress("255.255.255.255")->value, 0xFFFFFFFFu);
  EXPECT_EQ(parseAddress("10.0.100.9")->value, 0x0A006409u);
  // Shorthand, octal and hexadecimal forms that inet_aton takes are refused here.
  for (const char* text : {"", "192.168.1", "192.168.1.20.5", "3232235796", "256.1.1.1",
                           "1.2.3.256", "01.2.3.4", "1.2.3.010", "0x1.2.3.4", "1..2.3",
                           "1.2.3.", ".1.2.3", " 1.2.3.4", "1.2.3.4 ", "-1.2.3.4", "+1.2.3.4",
                           "1.2.3.4/24", "1000.2.3.4", "a.b.c.d"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(parseAddress(text));
  }
}

// Every option assign requires, in an order the erase in BadArgumentsSayWhatIsWrong relies on:
// --ip and its value sit at indexes 5 and 6.
std::vector<std::string> assignLine(std::vector<std::string> extra = {}) {
  std::vector<std::string> line = {"assign",    "--model",   "Velmar K-3320-11",
                                   "--mac",     "00-20-4A-12-34-56",
                                   "--ip",      "10.1.2.3",  "--mask", "255.255.255.0",
                                   "--gateway", "10.1.2.1"};
  line.insert(line.end(), extra.begin(), extra.end());
  return line;
}

TEST(CliArgumentsTest, ReadsACompleteAssignCommand) {
  // Options may be written as --name=value or as two words; both forms are mixed here.
  const ParsedCommandLine parsed = parseCommandLine(
      {"assign", "--model=Velmar Z-2210-15", "--mac", "00:20:4a:12:34:56", "--ip=10.1.2.3",
       "--mask", "255.255.0.0", "--gateway", "0.0.0.0", "--adapter", "LAN 2", "--yes",
       "--verbose"});
  // An empty error text means the line was read.
  ASSERT_EQ(parsed.error, "");
  const auto& request = std::get<AssignRequest>(parsed.request);
  EXPECT_EQ(request.model, "Velmar Z-2210-15");
  // The MAC-ID stays as its octet texts, lower case as given, not as bytes.
  EXPECT_EQ(request.macOctets[2], "4a");
  EXPECT_EQ(request.ip.value, 0x0A010203u);
  EXPECT_EQ(request.ip.text, "10.1.2.3");
  EXPECT_EQ(request.mask.value, 0xFFFF0000u);
  EXPECT_EQ(request.gateway.value, 0u);
  EXPECT_EQ(request.adapter, "LAN 2");
  EXPECT_TRUE(request.yes);
  EXPECT_TRUE(request.verbose);
  EXPECT_FALSE(request.advanced);
}

TEST(CliArgumentsTest, AdvancedModeNeedsNoMacId) {
  const ParsedCommandLine parsed =
      parseCommandLine({"assign", "--advanced", "--model", "Velmar R-2210-11", "--ip",
                        "10.1.2.3", "--mask", "255.255.255.0", "--gateway", "10.1.2.1"});
  ASSERT_EQ(parsed.error, "");
  const auto& request = std::get<AssignRequest>(parsed.request);
  EXPECT_TRUE(request.advanced);
  // With no --mac the six octet texts stay empty instead of making the line an error.
  EXPECT_EQ(request.macOctets, (std::array<std::string, kMacLength>{}));
}

TEST(CliArgumentsTest, ReadsDiscoverAndAdapters) {
  ParsedCommandLine parsed = parseCommandLine({"discover"});
  ASSERT_EQ(parsed.error, "");
  // With no --wait, discover waits 2000 ms, and an empty adapter means none was named.
  EXPECT_EQ(std::get<DiscoverRequest>(parsed.request).waitMs, 2000);
  EXPECT_EQ(std::get<DiscoverRequest>(parsed.request).adapter, "");

  // --json is a flag; --wait=0 means no waiting, not the default.
  parsed = parseCommandLine({"discover", "--json", "--wait=0", "--adapter", "veth-a"});
  ASSERT_EQ(parsed.error, "");
  const auto& discover = std::get<DiscoverRequest>(parsed.request);
  EXPECT_EQ(discover.waitMs, 0);
  EXPECT_TRUE(discover.json);
  EXPECT_EQ(discover.adapter, "veth-a");
  // 60000 is the largest wait taken; 60001 is refused in the bad-arguments table.
  EXPECT_EQ(std::get<DiscoverRequest>(parseCommandLine({"discover", "--wait", "60000"}).request).waitMs,
            60000);

  // adapters takes --json; its row in the bad-arguments table shows it refuses --wait.
  parsed = parseCommandLine({"adapters", "--json"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_TRUE(std::get<AdaptersRequest>(parsed.request).json);
}

TEST(CliArgumentsTest, ReadsThePlanCommandsHistoryAndVerify) {
  ParsedCommandLine parsed =
      parseCommandLine({"plan", "run", "--adapter", "lab-a", "--verify=0", "site plan.csv", "--json", "--yes"});
  ASSERT_EQ(parsed.error, "");
  const auto& run = std::get<PlanRunRequest>(parsed.request);
  EXPECT_EQ(run.file, "site plan.csv");
  EXPECT_EQ(run.adapter, "lab-a");
  EXPECT_EQ(run.verifySeconds, 0);
  EXPECT_TRUE(run.json);
  EXPECT_TRUE(run.yes);
  // Without --verify, plan run verifies for 15 seconds, while assign, further down, does not
  // verify at all.
  EXPECT_EQ(std::get<PlanRunRequest>(parseCommandLine({"plan", "run", "p.csv", "--adapter", "x"}).request)
                .verifySeconds,
            15);
  EXPECT_EQ(run.waitMs, 2000);
  EXPECT_EQ(std::get<PlanRunRequest>(parseCommandLine({"plan", "run", "p.csv", "--adapter", "x", "--wait", "750"})
                                         .request)
                .waitMs,
            750);

  // from-report needs only its file, and refuses --adapter.
  parsed = parseCommandLine({"plan", "from-report", "run.json"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(std::get<PlanFromReportRequest>(parsed.request).file, "run.json");

  // plan check needs --adapter, as run does; --json is off and the wait is 2000 ms unless given.
  parsed = parseCommandLine({"plan", "check", "p.csv", "--adapter", "lab-a"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(std::get<PlanCheckRequest>(parsed.request).file, "p.csv");
  EXPECT_FALSE(std::get<PlanCheckRequest>(parsed.request).json);
  EXPECT_EQ(std::get<PlanCheckRequest>(parsed.request).waitMs, 2000);
  // --wait=0 is kept as zero, not replaced by the 2000 ms default.
  EXPECT_EQ(std::get<PlanCheckRequest>(
                parseCommandLine({"plan", "check", "p.csv", "--wait=0", "--adapter", "lab-a"}).request)
                .waitMs,
            0);

  // plan make takes a first address in place of an address, and a wait of its own.
  parsed = parseCommandLine({"plan", "make", "--adapter", "lab-a", "--model", "Velmar K-3320-11",
                             "--first-ip", "10.0.0.10", "--mask", "255.255.255.0", "--gateway",
                             "10.0.0.1", "--wait", "500"});
  ASSERT_EQ(parsed.error, "");
  const auto& make = std::get<PlanMakeRequest>(parsed.request);
  EXPECT_EQ(make.firstIp.value, 0x0A00000Au);
  EXPECT_EQ(make.mask.text, "255.255.255.0");
  EXPECT_EQ(make.waitMs, 500);

  parsed = parseCommandLine({"history", "--mac", "00:20:4a:12:34:56", "--json"});
  ASSERT_EQ(parsed.error, "");
  // history turns its MAC-ID into bytes, unlike assign's octet texts; without --mac it holds no
  // value.
  EXPECT_EQ(std::get<HistoryRequest>(parsed.request).mac, (MacId{0x00, 0x20, 0x4A, 0x12, 0x34, 0x56}));
  EXPECT_FALSE(std::get<HistoryRequest>(parseCommandLine({"history"}).request).mac);

  // With no --verify the assign request has no verification time at all; 600 seconds is the most
  // it takes.
  EXPECT_FALSE(std::get<AssignRequest>(parseCommandLine(assignLine()).request).verifySeconds);
  EXPECT_EQ(std::get<AssignRequest>(parseCommandLine(assignLine({"--verify", "600"})).request).verifySeconds, 600);
  // As for plan run, 0 means not verified.
  EXPECT_FALSE(std::get<AssignRequest>(parseCommandLine(assignLine({"--verify", "0"})).request).verifySeconds);
}

TEST(CliArgumentsTest, HelpWinsOverEverythingElseOnItsLine) {
  struct Row {
    std::vector<std::string> line;
    const char* topic;
  };
  // Any -h or --help, even after an unknown option, makes the line a HelpRequest whose topic is
  // the command; --help, -h or help with no word after it leaves the topic empty.
  for (const Row& row : {Row{{"--help"}, ""}, Row{{"-h"}, ""}, Row{{"help"}, ""},
                         Row{{"help", "assign"}, "assign"},
                         Row{{"discover", "--bogus", "--help"}, "discover"},
                         Row{assignLine({"-h"}), "assign"}, Row{{"adapters", "--help"}, "adapters"},
                         Row{{"plan", "run", "p.csv", "--help"}, "plan"}, Row{{"help", "plan"}, "plan"},
                         Row{{"history", "-h"}, "history"}}) {
    SCOPED_TRACE(row.line.back());
    const ParsedCommandLine parsed = parseCommandLine(row.line);
    EXPECT_EQ(parsed.error, "");
    // ASSERT, since std::get below would throw on another alternative.
    ASSERT_TRUE(std::holds_alternative<HelpRequest>(parsed.request));
    EXPECT_EQ(std::get<HelpRequest>(parsed.request).topic, row.topic);
  }
  EXPECT_TRUE(std::holds_alternative<VersionRequest>(parseCommandLine({"--version"}).request));
}

TEST(CliArgumentsTest, BadArgumentsSayWhatIsWrong) {
  struct Row {
    const char* name;
    std::vector<std::string> line;
    const char* error;  // a part of the error text
    const char* topic;  // whose usage goes with it
  };
  // Drops --ip and its value, indexes 5 and 6 of assignLine, so the address is the only thing
  // missing.
  std::vector<std::string> withoutIp = assignLine();
  withoutIp.erase(withoutIp.begin() + 5, withoutIp.begin() + 7);
  // Each row names a part of the error text and the topic whose usage must follow it; errors found
  // before a command is known have the empty topic.
  for (const Row& row : {
           Row{"nothing", {}, "no command given", ""},
           Row{"unknown command", {"frob"}, "unknown command 'frob'", ""},
           Row{"unknown program option", {"--frob"}, "unknown option '--frob'", ""},
           Row{"help for nothing", {"help", "frob"}, "no help for 'frob'", ""},
           Row{"unknown option", assignLine({"--colour", "red"}), "unknown option '--colour'", "assign"},
           Row{"option twice", assignLine({"--ip", "10.1.2.4"}), "--ip is given twice", "assign"},
           Row{"value missing", assignLine({"--adapter"}), "--adapter needs a value", "assign"},
           Row{"empty adapter", assignLine({"--adapter="}), "--adapter is empty", "assign"},
           Row{"flag with value", assignLine({"--yes=1"}), "--yes takes no value", "assign"},
           Row{"flag with true", assignLine({"--yes=true"}), "--yes takes no value", "assign"},
           Row{"flag twice", assignLine({"--yes", "--yes"}), "--yes is given twice", "assign"},
           Row{"empty value mid-line", assignLine({"--adapter=", "--yes"}), "--adapter is empty", "assign"},
           Row{"bare separator", assignLine({"--"}), "unexpected argument '--'", "assign"},
           Row{"stray word", assignLine({"now"}), "unexpected argument 'now'", "assign"},
           Row{"required missing", withoutIp, "--ip is required", "assign"},
           Row{"mac missing", {"assign", "--model", "Velmar K-3320-11"}, "--mac is required", "assign"},
           Row{"unknown model", {"assign", "--model", "Velmar K-3320-12"},
               "unknown model 'Velmar K-3320-12'; the models are:\n  Velmar R-2210-11\n  "
               "Velmar T-2210-11\n  Velmar W-2210-11\n  Velmar K-3310-11\n  Velmar K-3320-11\n  "
               "Velmar K-3330-11\n  Velmar Z-2210-15",
               "assign"},
           Row{"bad mac", {"assign", "--model", "Velmar K-3320-11", "--mac", "00-20-4A-12-34"},
               "'00-20-4A-12-34' is not a MAC-ID", "assign"},
           Row{"bad address", {"assign", "--model", "Velmar K-3320-11", "--mac",
                               "00-20-4A-12-34-56", "--ip", "10.1.2", "--mask", "255.0.0.0",
                               "--gateway", "0.0.0.0"},
               "--ip: '10.1.2' is not an IPv4 address", "assign"},
           Row{"bad mask", {"assign", "--model", "Velmar K-3320-11", "--mac",
                            "00-20-4A-12-34-56", "--ip", "10.1.2.3", "--mask", "255.0.0.0.0",
                            "--gateway", "0.0.0.0"},
               "--mask: '255.0.0.0.0' is not an IPv4 address", "assign"},
           Row{"wait not a number", {"discover", "--wait", "2s"}, "--wait: '2s'", "discover"},
           Row{"wait too long", {"discover", "--wait", "60001"}, "--wait: '60001'", "discover"},
           Row{"wait negative", {"discover", "--wait", "-1"}, "--wait: '-1'", "discover"},
           Row{"adapters option", {"adapters", "--wait", "1"}, "unknown option '--wait'", "adapters"},
           Row{"verify too long", assignLine({"--verify", "601"}), "--verify: '601'", "assign"},
           Row{"verify in advanced mode", {"assign", "--advanced", "--model", "Velmar K-3320-11",
                                           "--ip", "10.1.2.3", "--mask", "255.0.0.0", "--gateway",
                                           "0.0.0.0", "--verify", "5"},
               "--verify needs a device's MAC-ID", "assign"},
           Row{"plan alone", {"plan"}, "plan needs one of make, check, run, from-report", "plan"},
           Row{"report without file", {"plan", "from-report"}, "no plan file given", "plan"},
           Row{"report takes no adapter", {"plan", "from-report", "r.json", "--adapter", "x"},
               "unknown option '--adapter'", "plan"},
           Row{"unknown plan action", {"plan", "apply", "p.csv"}, "unknown plan command 'apply'", "plan"},
           Row{"no plan file", {"plan", "check", "--adapter", "lab-a"}, "no plan file given", "plan"},
           Row{"two plan files", {"plan", "run", "a.csv", "--adapter", "lab-a", "b.csv"},
               "unexpected argument 'b.csv'", "plan"},
           Row{"plan without adapter", {"plan", "check", "p.csv"}, "--adapter is required", "plan"},
           Row{"check takes no verify", {"plan", "check", "p.csv", "--adapter", "x", "--verify", "1"},
               "unknown option '--verify'", "plan"},
           Row{"check waits too long", {"plan", "check", "p.csv", "--adapter", "x", "--wait", "60001"},
               "--wait: '60001' is not a number of milliseconds", "plan"},
           Row{"run waits not a number", {"plan", "run", "p.csv", "--adapter", "x", "--wait", "2s"}, "--wait: '2s'",
               "plan"},
           Row{"make takes no file", {"plan", "make", "p.csv"}, "unexpected argument 'p.csv'", "plan"},
           Row{"make without model", {"plan", "make", "--adapter", "x", "--first-ip", "10.0.0.2"},
               "--model is required", "plan"},
           Row{"make with a bad first address", {"plan", "make", "--adapter", "x", "--model",
                                                 "Velmar K-3320-11", "--first-ip", "10.0.0"},
               "--first-ip: '10.0.0'", "plan"},
           Row{"history with a bad mac", {"history", "--mac", "00-20"}, "'00-20' is not a MAC-ID", "history"},
           Row{"history takes no file", {"history", "h.jsonl"}, "unexpected argument 'h.jsonl'", "history"},
           Row{"doctor's probe without adapter", {"doctor", "--probe"}, "--probe needs --adapter", "doctor"},
           Row{"doctor's empty adapter", {"doctor", "--adapter="}, "--adapter is empty", "doctor"},
           Row{"doctor's adapter without value", {"doctor", "--adapter"}, "--adapter needs a value", "doctor"},
           Row{"doctor's probe with a value", {"doctor", "--probe=yes", "--adapter", "x"}, "--probe takes no value",
               "doctor"},
           Row{"doctor's json twice", {"doctor", "--json", "--json"}, "--json is given twice", "doctor"},
           Row{"doctor's unknown option", {"doctor", "--wait", "5"}, "unknown option '--wait'", "doctor"},
           Row{"doctor's stray word", {"doctor", "eth0"}, "unexpected argument 'eth0'", "doctor"},
       }) {
    SCOPED_TRACE(row.name);
    const ParsedCommandLine parsed = parseCommandLine(row.line);
    // Only a part of the error is compared, so the words around it may change.
    EXPECT_NE(parsed.error.find(row.error), std::string::npos) << parsed.error;
    // A bad line never becomes a request of its command: it becomes help that carries the error.
    ASSERT_TRUE(std::holds_alternative<HelpRequest>(parsed.request));
    EXPECT_EQ(std::get<HelpRequest>(parsed.request).topic, row.topic);
    // Separate streams show that the usage goes to err and not to out.
    std::ostringstream out;
    std::ostringstream err;
    // answerOffline settles every one of these lines without the network, each with the
    // bad-arguments status.
    EXPECT_EQ(answerOffline(parsed, out, err), kExitBadArguments);
    // The usage printed is the topic's own, so an error under plan shows plan's usage and not the
    // program's.
    EXPECT_NE(err.str().find(std::string("Usage: netvell-cli ") + row.topic), std::string::npos) << err.str();
  }
}

}  // namespace
}  // namespace netvell::cli
