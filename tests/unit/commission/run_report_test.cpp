/*
 * Tests how a plan and its per-row outcomes become a JSON or CSV run report, and how a JSON report
 * is read back into a plan. The JSON writer puts the run id and adapter first, then any run facts,
 * then one object per row with its cells, the address found, the status and the detail, and ends
 * with a summary of status counts and elapsed seconds. Reading back checks the rows again as a
 * plan and can keep only the unconfirmed rows so a run can resume. Text that is not a report comes
 * back as an outcome with a detail instead of an error.
 */
#include "commission/run_report.h"

#include <gtest/gtest.h>

namespace netvell::commission {
namespace {

// One valid row (MAC-ID written with colons), one invalid row.
const char* const kPlan =
    "label,model,mac,ip,mask,gateway\n"
    "\"Hall \"\"A\"\"\",Velmar R-2210-11,00:20:4a:12:34:56,192.168.1.20,255.255.255.0,192.168.1.1\n"
    "Gate,Velmar Q,00-20-4A-12-34-57,192.168.1.21,255.255.255.0,192.168.1.1\n";

// Cells come out normalised: the colon MAC-ID is written hyphenated and upper case, and the
// doubled CSV quotes of the label become one escaped quote.
TEST(RunReport, JsonHasTheReportsShapeWithValuesOrCellsAsWritten) {
  // The second row's model is unknown, yet parsePlan still keeps it as a row; its outcome marks it
  // invalid.
  const ParsedPlan plan = parsePlan(kPlan);
  const std::vector<RowOutcome> outcomes = {
      {RowStatus::Confirmed, "169.254.7.9", std::nullopt, ""},
      {RowStatus::Invalid, std::nullopt, std::nullopt, "unknown model"}};
  // A missing foundAt is written as null; the counts hold only the two statuses present, and 7093
  // milliseconds is written as 7.093 seconds.
  EXPECT_EQ(runReportJson({"20261217T160409Z-3f9a1c", std::chrono::milliseconds(7093)}, "eth1", plan.rows, outcomes),
            R"({
  "run": "20261217T160409Z-3f9a1c",
  "adapter": "eth1",
  "rows": [
    {
      "line": 2,
      "label": "Hall \"A\"",
      "mac": "00-20-4A-12-34-56",
      "model": "Velmar R-2210-11",
      "foundAt": "169.254.7.9",
      "ip": "192.168.1.20",
      "mask": "255.255.255.0",
      "gateway": "192.168.1.1",
      "status": "confirmed",
      "detail": ""
    },
    {
      "line": 3,
      "label": "Gate",
      "mac": "00-20-4A-12-34-57",
      "model": "Velmar Q",
      "foundAt": null,
      "ip": "192.168.1.21",
      "mask": "255.255.255.0",
      "gateway": "192.168.1.1",
      "status": "invalid",
      "detail": "unknown model"
    }
  ],
  "summary": {
    "counts": {
      "invalid": 1,
      "confirmed": 1
    },
    "seconds": 7.093
  }
}
)");
}

TEST(RunReport, TheRunsFactsStandBesideItsIdAndTheReportStillReadsBack) {
  const ParsedPlan plan = parsePlan(kPlan);
  // RunFacts adds time, user, host, adapter address, program and version, and the expected prefix
  // fixes their order after the adapter.
  const RunStamp run{"r", std::chrono::milliseconds(2),
                     RunFacts{"2026-12-17T14:12:05+01:00", "tech", "bench-3", "10.77.1.5", "netvell", "1.5.0"}};
  const std::string json = runReportJson(run, "eth1", plan.rows, {});
  // Only the header part is compared, up to the rows key.
  EXPECT_EQ(json.substr(0, json.find("  \"rows\"")),
            "{\n  \"run\": \"r\",\n  \"adapter\": \"eth1\",\n  \"time\": \"2026-12-17T14:12:05+01:00\",\n"
            "  \"user\": \"tech\",\n  \"host\": \"bench-3\",\n  \"adapterAddress\": \"10.77.1.5\",\n"
            "  \"program\": \"netvell\",\n  \"version\": \"1.5.0\",\n");
  // The extra header fields do not stop the reader.
  const ReportPlan back = planFromRunReport(json);
  ASSERT_EQ(back.outcome, ReportRead::Read) << back.detail;
  EXPECT_EQ(back.plan.rows.size(), 2u);
}

TEST(RunReport, RowsWithoutOutcomeArePendingAndBadBytesAreReplaced) {
  // A bare row with only a line number and a label; its other cells stay empty.
  PlanRow row;
  row.line = 4;
  // The byte 0xFF is not valid UTF-8, so the writer puts U+FFFD (EF BF BD) in its place and the
  // JSON stays valid.
  row.cells.label = "bad \xFF byte";
  // The empty outcome list leaves the single row without an outcome.
  const std::string json = runReportJson({"r", std::chrono::milliseconds(0)}, "eth1", {row}, {});
  EXPECT_NE(json.find("\"bad \xEF\xBF\xBD byte\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"status\": \"pending\""), std::string::npos) << json;
  // A row without an outcome is counted in the summary too, not only marked in its row.
  EXPECT_NE(json.find("\"pending\": 1"), std::string::npos) << "counted as pending too: " << json;
}

TEST(RunReport, AReportReadsBackIntoThePlanItRan) {
  const ParsedPlan plan = parsePlan(kPlan);
  const std::vector<RowOutcome> outcomes = {{RowStatus::NotSeen, "10.0.0.9", std::nullopt, "silent"},
                                            {RowStatus::Invalid, std::nullopt, std::nullopt, ""}};
  const ReportPlan back = planFromRunReport(runReportJson({"r", std::chrono::milliseconds(2)}, "eth1", plan.rows, outcomes));
  ASSERT_EQ(back.outcome, ReportRead::Read) << back.detail;
  EXPECT_EQ(back.adapter, "eth1");
  ASSERT_EQ(back.plan.rows.size(), 2u);
  EXPECT_EQ(back.plan.rows[0].line, 2);
  EXPECT_EQ(back.plan.rows[1].line, 3);
  // Equal CSV for both row sets shows every cell survived, including the normalised MAC-ID and the
  // quoted label.
  EXPECT_EQ(planCsv(back.plan.rows), planCsv(plan.rows));
  // The invalid row is checked again, and found wanting again.
  ASSERT_EQ(back.plan.problems.size(), 1u);
  EXPECT_EQ(back.plan.problems[0].line, 3);
  // Checking again finds the unknown model in row 3, as parsePlan did.
  EXPECT_EQ(back.plan.problems[0].column, PlanColumn::Model);
}

TEST(RunReport, TheUnconfirmedRowsOfAReportAreThePlanThatResumesTheRun) {
  const ParsedPlan plan = parsePlan(
      "label,model,mac,ip,mask,gateway\n"
      "a,Velmar K-3320-11,00-20-4A-00-00-01,10.0.0.21,255.255.255.0,10.0.0.1\n"
      "b,Velmar K-3320-11,00-20-4A-00-00-02,10.0.0.22,255.255.255.0,10.0.0.1\n"
      "c,Velmar K-3320-11,00-20-4A-00-00-03,10.0.0.23,255.255.255.0,10.0.0.1\n"
      "d,Velmar K-3320-11,00-20-4A-00-00-04,10.0.0.24,255.255.255.0,10.0.0.1\n");
  ASSERT_TRUE(plan.problems.empty());
  const std::vector<RowOutcome> outcomes = {{RowStatus::Confirmed, "10.0.0.9", std::nullopt, ""},
                                            {RowStatus::NotSeen, "10.0.0.8", std::nullopt, ""},
                                            {RowStatus::InPlace, "10.0.0.23", std::nullopt, ""},
                                            {RowStatus::Written, "10.0.0.7", std::nullopt, ""}};
  // Statuses here: a confirmed, b not seen, c already in place, d written.
  const std::string report = runReportJson({"r", std::chrono::milliseconds(2)}, "eth1", plan.rows, outcomes);

  // ReportRows::Unconfirmed drops the confirmed and in-place rows and keeps b and d, which the run
  // still has to finish.
  const ReportPlan rest = planFromRunReport(report, ReportRows::Unconfirmed);
  ASSERT_EQ(rest.outcome, ReportRead::Read) << rest.detail;
  ASSERT_EQ(rest.plan.rows.size(), 2u);
  EXPECT_EQ(rest.plan.rows[0].cells.label, "b");
  EXPECT_EQ(rest.plan.rows[1].cells.label, "d");
  // The kept rows are valid, so checking them again raises nothing.
  EXPECT_TRUE(rest.plan.problems.empty());
}

TEST(RunReport, TextThatIsNoReportIsAValue) {
  // Each case holds its text, the outcome expected and a fragment the detail must contain.
  struct Row {
    const char* name;
    std::string json;
    ReportRead outcome;
    std::string fragment;
  };
  // The row cells without a line, joined into the cases that vary only the line.
  const std::string cells = R"("label": "", "model": "m", "mac": "", "ip": "", "mask": "", "gateway": "")";
  const Row rows[] = {
      {"empty", "", ReportRead::NotJson, "not JSON"},
      {"cut short", R"({"adapter": "eth1", "rows": [)", ReportRead::NotJson, "not JSON"},
      {"bad bytes in a string", "{\"adapter\": \"e\xFF\"}", ReportRead::NotJson, "not JSON"},
      {"a list", "[]", ReportRead::NotAReport, "not a JSON object"},
      {"no adapter", R"({"rows": []})", ReportRead::NotAReport, "\"adapter\""},
      {"rows not a list", R"({"adapter": "eth1", "rows": {}})", ReportRead::NotAReport, "\"rows\""},
      {"row not an object", R"({"adapter": "eth1", "rows": [1]})", ReportRead::NotAReport, "row 1 of the report"},
      {"line a text", R"({"adapter": "eth1", "rows": [{"line": "2", )" + cells + "}]}", ReportRead::NotAReport,
       "\"line\""},
      {"line too large", R"({"adapter": "eth1", "rows": [{"line": 99999999999, )" + cells + "}]}",
       ReportRead::NotAReport, "\"line\""},
      {"mac missing", R"({"adapter": "eth1", "rows": [{"line": 2, "label": "", "model": "m", "ip": "", "mask": "", "gateway": ""}]})",
       ReportRead::NotAReport, "\"mac\""},
      {"an empty report", R"({"adapter": "eth1", "rows": []})", ReportRead::Read, ""},
  };
  // An empty fragment is found in any detail, so for the readable report only the outcome is
  // really checked.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ReportPlan back = planFromRunReport(row.json);
    // Text that cannot be parsed, including bad UTF-8, is NotJson; parsed JSON of the wrong shape
    // is NotAReport, with a detail naming the field or row at fault.
    EXPECT_EQ(back.outcome, row.outcome);
    EXPECT_NE(back.detail.find(row.fragment), std::string::npos) << back.detail;
  }
}

TEST(RunReport, CsvHasThePlanColumnsThenWhatTheRunFound) {
  const ParsedPlan plan = parsePlan(kPlan);
  const std::vector<RowOutcome> outcomes = {{RowStatus::Written, "10.0.0.9", std::nullopt, "not verified, as asked"},
                                            {RowStatus::Invalid, std::nullopt, std::nullopt, ""}};
  // The six plan columns come first, then foundAt, status and detail; a detail with a comma is
  // quoted, and a missing foundAt is an empty cell.
  EXPECT_EQ(runReportCsv(plan.rows, outcomes),
            "label,model,mac,ip,mask,gateway,foundAt,status,detail\n"
            "\"Hall \"\"A\"\"\",Velmar R-2210-11,00-20-4A-12-34-56,192.168.1.20,255.255.255.0,192.168.1.1,"
            "10.0.0.9,written,\"not verified, as asked\"\n"
            "Gate,Velmar Q,00-20-4A-12-34-57,192.168.1.21,255.255.255.0,192.168.1.1,,invalid,\n");
}

}  // namespace
}  // namespace netvell::commission
