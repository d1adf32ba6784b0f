/*
 * Checks the doctor subcommand with no network involved. It covers three steps: parseCommandLine
 * turning arguments into a DoctorRequest, doctorExitStatus choosing the exit code from findings
 * and an optional probe result, and doctorOutput printing findings followed by the probe's answers
 * as text or JSON. The two helpers below build findings and probe results in memory, so every case
 * is a plain function call on values the test builds itself.
 */
#include "tools/cli/doctor_command.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "tools/cli/cli_help.h"

// netvell-cli doctor without a network: its arguments, its output forms and its exit status.
namespace netvell::cli {
namespace {

using netcheck::Finding;
using netcheck::FindingKind;
using netcheck::SegmentProbeOutcome;
using netcheck::SegmentProbeResult;
using netcheck::Severity;

// Each row pairs a command line with the adapter, json and probe fields expected on the request.
// The last row shows that a name with a blank, given as its own argument after --adapter, is kept
// whole.
TEST(DoctorArgumentsTest, ReadsTheAdapterJsonAndProbe) {
  struct Row {
    const char* name;
    std::vector<std::string> line;
    std::optional<std::string> adapter;
    bool json;
    bool probe;
  };
  for (const Row& row : {Row{"alone", {"doctor"}, std::nullopt, false, false},
                         Row{"everything", {"doctor", "--probe", "--adapter=lab-a", "--json"}, "lab-a", true, true},
                         Row{"an alias with a blank", {"doctor", "--adapter", "LAN 1"}, "LAN 1", false, false}}) {
    SCOPED_TRACE(row.name);
    const ParsedCommandLine parsed = parseCommandLine(row.line);
    ASSERT_EQ(parsed.error, "");
    // std::get throws if parsing produced any other request kind, so a wrong kind fails the test
    // here rather than passing silently.
    const auto& request = std::get<DoctorRequest>(parsed.request);
    EXPECT_EQ(request.adapter, row.adapter);
    EXPECT_EQ(request.json, row.json);
    EXPECT_EQ(request.probe, row.probe);
  }
}

// Its bad arguments are in CliArgumentsTest's table.
TEST(DoctorArgumentsTest, HelpNamesDoctor) {
  // A -h after other doctor flags still turns the whole line into a help request, whose topic is
  // the subcommand itself.
  EXPECT_EQ(std::get<HelpRequest>(parseCommandLine({"doctor", "--probe", "-h"}).request).topic, "doctor");
  EXPECT_NE(helpText("").find("doctor"), std::string::npos) << "the program's help lists the command";
  EXPECT_NE(helpText("doctor").find("--probe"), std::string::npos);
}

// Takes severity, kind and adapter, but Finding's braces want severity, adapter and kind, so the
// arguments are reordered when the Finding is built.
Finding finding(Severity severity, FindingKind kind, std::optional<std::string> adapter) {
  return Finding{severity, std::move(adapter), std::move(kind)};
}

// Answered on lab-a with no detail, zero in the numeric field and empty trailing members; callers
// overwrite the outcome when they need a different one.
SegmentProbeResult answered(std::vector<DeviceEntry> answers) {
  return SegmentProbeResult{SegmentProbeOutcome::Answered, "lab-a", "lab-a", "", std::move(answers), 0, {}};
}

// Besides the findings, the exit status depends on whether a probe was asked for and on what
// became of it.
TEST(DoctorOutputTest, ProblemsAndProbesThatDidNotGoOutFail) {
  const std::vector<Finding> warned = {finding(Severity::Warning, netcheck::SubnetsDistinct{}, std::nullopt),
                                       finding(Severity::Note, netcheck::PortUnknown{}, std::nullopt)};
  std::vector<Finding> problem = warned;
  problem.push_back(finding(Severity::Problem, netcheck::NoAdapter{}, std::nullopt));
  const std::vector<Finding> unknownAdapter = {finding(Severity::Problem, netcheck::AdapterNotFound{}, "nope"),
                                               finding(Severity::Ok, netcheck::PortFree{}, std::nullopt)};
  SegmentProbeResult busy = answered({});
  busy.outcome = SegmentProbeOutcome::AdapterBusy;
  struct Row {
    const char* name;
    const std::vector<Finding>& findings;
    std::optional<SegmentProbeResult> probe;
    bool probeAsked;
    int status;
  };
  // The rows show several rules. Warnings and notes alone succeed, and any Problem fails. A probe
  // that went out and got no answers still succeeds, while a busy adapter fails even with only
  // warnings present. A probe that was asked for but never sent fails here only because a Problem
  // is present. An AdapterNotFound problem gives the bad-arguments status instead of plain
  // failure.
  for (const Row& row : {Row{"warnings and notes", warned, std::nullopt, false, kExitDone},
                         Row{"a problem", problem, std::nullopt, false, kExitFailed},
                         Row{"nobody answered", warned, answered({}), true, kExitDone},
                         Row{"adapter busy", warned, busy, true, kExitFailed},
                         Row{"not sent for a problem", problem, std::nullopt, true, kExitFailed},
                         Row{"no adapter of the asked name", unknownAdapter, std::nullopt, true, kExitBadArguments}}) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(doctorExitStatus(row.findings, row.probe, row.probeAsked), row.status);
  }
}

TEST(DoctorOutputTest, TheProbesAnswersFollowTheFindingsInTextAndJson) {
  const std::vector<Finding> findings = {finding(Severity::Ok, netcheck::PortFree{}, std::nullopt)};
  const SegmentProbeResult probe = answered({DeviceEntry{{0x00, 0x20, 0x4A, 0x12, 0x34, 0x56}, "10.77.1.20"}});

  DoctorRequest request;
  request.adapter = "lab-a";
  request.probe = true;
  const std::string text = doctorOutput(request, findings, probe);
  // In text form each finding is its severity padded to nine columns, then its text; continuation
  // lines are indented by the same nine spaces. A blank line ends the findings.
  EXPECT_EQ(text.substr(0, text.find("\n\n")), "ok       No other process holds UDP port 30718.\n"
                                               "         Answers reach Netvell.");
  // The probe section is a count line naming the adapter, then one line per device: the MAC in
  // dashed upper case, two spaces, then the address.
  EXPECT_EQ(text.substr(text.find("\n\n") + 2),
            "Probe: 1 device answered the discovery query on lab-a.\n00-20-4A-12-34-56  10.77.1.20\n");

  request.json = true;
  const auto document = nlohmann::json::parse(doctorOutput(request, findings, probe));
  EXPECT_EQ(document["worst"], "ok");
  EXPECT_EQ(document["findings"][0]["kind"], "port-free");
  EXPECT_EQ(document["probe"]["outcome"], "answered");
  EXPECT_EQ(document["probe"]["devices"],
            nlohmann::json::parse(R"([{"mac": "00-20-4A-12-34-56", "address": "10.77.1.20"}])"));
  // When a probe was asked for but no result exists, the JSON still carries a probe object, with
  // outcome not-sent.
  EXPECT_EQ(nlohmann::json::parse(doctorOutput(request, findings, std::nullopt))["probe"]["outcome"], "not-sent");

  request.probe = false;
  // When no probe was asked for, the JSON has no probe key at all rather than an empty one.
  EXPECT_FALSE(nlohmann::json::parse(doctorOutput(request, findings, std::nullopt)).contains("probe"));
}

}  // namespace
}  // namespace netvell::cli
