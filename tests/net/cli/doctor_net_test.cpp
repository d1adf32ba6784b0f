// netvell-cli doctor over a real network (see cli_lab.h): what the lab's kernel settings make
// of the findings, and the probe's one query.
#include <nlohmann/json.hpp>

#include "link/datagrams.h"
#include "tests/net/cli/cli_lab.h"

namespace netvell {
namespace {

using testing::CliRun;
using testing::LabProcess;
using testing::ProcessSpec;
using testing::Segment;

// Fixture for doctor runs that first changes the kernel's reverse-path filter for one adapter in
// the host namespace, so the findings can be steered from the test.
class DoctorNetTest : public testing::CliLabTest {
 protected:
  // sysctl in the host namespace; new namespaces take the machine's "all" value, so set it too.
  void setReversePathFilter(const std::string& adapter, int value) {
    // The kernel filters by the larger of the "all" value and the adapter's own, so with "all" at
    // 0 the adapter's value is the effective one: all 0 and adapter 1 give 1, which the JSON check
    // below reads back as details.effective.
    ProcessSpec sysctl(topology().host, {"sysctl", "-w", "net.ipv4.conf.all.rp_filter=0",
                                         "net.ipv4.conf." + adapter + ".rp_filter=" + std::to_string(value)});
    // Cleared, as startInHost does for the program, because sysctl runs once and ends rather than
    // staying up.
    sysctl.readyLine.clear();
    LabProcess* process = lab().start(sysctl);
    ASSERT_NE(process, nullptr);
    // sysctl must end with status 0 within 5 seconds; its error output is shown when it does not.
    ASSERT_EQ(process->waitExit(std::chrono::seconds(5)), 0) << process->errorOutput();
  }
};

// A strict filter is only a warning: doctor still exits 0, names the adapter and the sysctl that
// loosens it, and sends nothing without --probe.
TEST_F(DoctorNetTest, AStrictReversePathFilterIsAWarningInTextAndJsonAndNothingIsSent) {
  const Segment& a = topology().a;
  ASSERT_NE(simulate(a, {"00:20:4A:12:34:56@" + a.segmentAddress}, "a.log"), nullptr);
  // Set before any run, since doctor reads the setting when it starts.
  setReversePathFilter(a.hostInterface, 1);

  const CliRun text = runCli({"doctor"});
  EXPECT_EQ(text.status, 0) << "a warning is no problem\n" << text.out << text.err;
  EXPECT_NE(text.out.find("warning  " + a.hostInterface + ": The reverse-path filter is strict (rp_filter 1)."),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("What to do: sudo sysctl net.ipv4.conf." + a.hostInterface + ".rp_filter=0"),
            std::string::npos)
      << text.out;

  // With --adapter, every finding must name that adapter or none at all, which the loop checks.
  const CliRun json = runCli({"doctor", "--json", "--adapter", a.hostInterface});
  EXPECT_EQ(json.status, 0) << json.err;
  const auto document = nlohmann::json::parse(json.out);
  EXPECT_EQ(document["worst"], "warning");
  bool strict = false;
  for (const auto& finding : document["findings"]) {
    EXPECT_TRUE(finding["adapter"].is_null() || finding["adapter"] == a.hostInterface) << finding.dump();
    if (finding["kind"] == "reverse-path-strict") {
      strict = true;
      EXPECT_EQ(finding["severity"], "warning");
      EXPECT_EQ(finding["adapter"], a.hostInterface);
      EXPECT_EQ(finding["details"]["effective"], 1);
    }
  }
  EXPECT_TRUE(strict) << json.out;
  // No --probe was given, so the document carries no probe section.
  EXPECT_FALSE(document.contains("probe"));

  // The simulator logs every datagram it hears, so an empty log shows doctor sent nothing onto
  // segment a.
  EXPECT_TRUE(heard("a.log").empty()) << "the check only reads";
}

// The probe asks on the named adapter only: the device on a answers, and the device on b must hear
// nothing.
TEST_F(DoctorNetTest, TheProbeListsWhoAnsweredItsOneQuery) {
  const Segment& a = topology().a;
  ASSERT_TRUE(lab().addAddress(a.ns, a.segmentInterface, a.prefix + ".20/24"));
  ASSERT_NE(simulate(a, {"00:20:4A:12:34:56@" + a.prefix + ".20"}, "a.log"), nullptr);
  ASSERT_NE(simulate(topology().b, {"00:20:4A:00:00:02@" + topology().b.segmentAddress}, "b.log"), nullptr);

  const CliRun text = runCli({"doctor", "--adapter", a.hostInterface, "--probe"});
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("\nProbe: 1 device answered the discovery query on " + a.hostInterface +
                          ".\n00-20-4A-12-34-56  " + a.prefix + ".20\n"),
            std::string::npos)
      << text.out;

  const CliRun json = runCli({"doctor", "--adapter", a.hostInterface, "--probe", "--json"});
  EXPECT_EQ(json.status, 0) << json.err;
  const auto probe = nlohmann::json::parse(json.out)["probe"];
  EXPECT_EQ(probe["outcome"], "answered");
  EXPECT_EQ(probe["devices"], nlohmann::json::parse(R"([{"mac": "00-20-4A-12-34-56", "address": ")" + a.prefix +
                                                    R"(.20"}])"));

  // Two doctor runs with --probe, text and JSON, so one query each gives two in a.log.
  const auto queries = ofLength(heard("a.log"), kDiscoveryQuery.size());
  EXPECT_EQ(queries.size(), 2u) << "one query a run";
  // Read together with the check above, every datagram on a has the query's length of 4, so
  // nothing else was sent.
  EXPECT_EQ(lengths(heard("a.log")), (std::vector<std::size_t>{4, 4})) << "nothing but the queries";
  EXPECT_TRUE(heard("b.log").empty()) << "only the asked adapter's segment";
}

// An unknown adapter name is rejected with status 2 before any probe runs, and nothing is printed
// to standard output.
TEST_F(DoctorNetTest, AnAdapterThatDoesNotExistIsABadArgument) {
  const CliRun run = runCli({"doctor", "--adapter", "no-such", "--probe"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "netvell-cli: no network adapter named no-such\n");
}

}  // namespace
}  // namespace netvell
