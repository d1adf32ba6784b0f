/*
 * Turns a plan's rows and their outcomes into a JSON or CSV report, and reads such a JSON report
 * back into a plan. Both writers walk the rows in order and pair each with the outcome at the same
 * index through outcomeOf, so a shorter outcome list leaves the trailing rows with a default
 * outcome. planFromRunReport checks the report's shape step by step and stops at the first fault
 * with NotAReport and a detail naming it. Only when every row has passed does it hand the kept
 * rows to checkPlanRows.
 */
#include "commission/run_report.h"

#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "commission/plan_csv.h"

namespace netvell::commission {

namespace {

using Json = nlohmann::ordered_json;

// The outcome at `index`, or a default-built one when the list is shorter. The default is static,
// so the returned reference never dangles.
const RowOutcome& outcomeOf(const std::vector<RowOutcome>& outcomes, std::size_t index) {
  static const RowOutcome pending;
  return index < outcomes.size() ? outcomes[index] : pending;
}

// The text under `key` of a report row, or nothing when it is missing or no text.
std::optional<std::string> textAt(const Json& row, const char* key) {
  const auto found = row.find(key);
  if (found == row.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

}  // namespace

std::string runReportJson(const RunStamp& run, const std::string& adapterName, const std::vector<PlanRow>& rows,
                          const std::vector<RowOutcome>& outcomes) {
  // ordered_json keeps keys in insertion order, so the order of the assignments below is the order
  // of the dump.
  Json report = Json::object();
  report["run"] = run.id;
  report["adapter"] = adapterName;
  // Without facts, the report holds only run and adapter before its rows.
  if (run.facts) {
    report["time"] = run.facts->time;
    report["user"] = run.facts->user;
    report["host"] = run.facts->host;
    report["adapterAddress"] = run.facts->adapterAddress;
    report["program"] = run.facts->program;
    report["version"] = run.facts->version;
  }
  // Holds one outcome per row, defaults included, so the summary counts every row even when
  // `outcomes` is short.
  std::vector<RowOutcome> settled;
  Json shown = Json::array();
  for (std::size_t index = 0; index < rows.size(); ++index) {
    const PlanCells cells = shownCells(rows[index]);
    const RowOutcome& outcome = outcomeOf(outcomes, index);
    Json row = Json::object();
    row["line"] = rows[index].line;
    row["label"] = cells.label;
    row["mac"] = cells.mac;
    row["model"] = cells.model;
    // foundAt is written as null rather than left out, so every row has the same keys.
    row["foundAt"] = outcome.foundAt ? Json(*outcome.foundAt) : Json(nullptr);
    row["ip"] = cells.ip;
    row["mask"] = cells.mask;
    row["gateway"] = cells.gateway;
    row["status"] = rowStatusWord(outcome.status);
    row["detail"] = outcome.detail;
    shown.push_back(std::move(row));
    settled.push_back(outcome);
  }
  report["rows"] = std::move(shown);
  Json counts = Json::object();
  for (const auto& [status, count] : statusCounts(settled)) counts[rowStatusWord(status)] = count;
  // elapsed is in milliseconds. Dividing by 1000.0 gives seconds with the milliseconds as the
  // fraction, so 1234 ms becomes 1.234.
  report["summary"] = {{"counts", std::move(counts)}, {"seconds", static_cast<double>(run.elapsed.count()) / 1000.0}};
  // The replace handler writes bytes that are not UTF-8 as U+FFFD instead of letting dump throw.
  return report.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string runReportCsv(const std::vector<PlanRow>& rows, const std::vector<RowOutcome>& outcomes) {
  std::vector<std::string> header;
  // The values for each row below are listed by hand, so they must stay in the order of
  // kPlanColumns followed by detail.
  for (const PlanColumn column : kPlanColumns) header.emplace_back(planColumnName(column));
  header.emplace_back("detail");
  std::string csv = csvRecord(header);
  for (std::size_t index = 0; index < rows.size(); ++index) {
    const PlanCells cells = shownCells(rows[index]);
    const RowOutcome& outcome = outcomeOf(outcomes, index);
    csv += csvRecord({cells.label, cells.model, cells.mac, cells.ip, cells.mask, cells.gateway,
                      outcome.foundAt.value_or(""), rowStatusWord(outcome.status), outcome.detail});
  }
  return csv;
}

ReportPlan planFromRunReport(std::string_view json, ReportRows rowsWanted) {
  ReportPlan back;
  const auto notAReport = [&back](std::string detail) {
    back.outcome = ReportRead::NotAReport;
    back.detail = std::move(detail);
    return back;
  };
  // Parsing with exceptions off returns a discarded value for bad text instead of throwing, which
  // keeps the never-throws promise.
  const Json report = Json::parse(json.begin(), json.end(), nullptr, false);
  if (report.is_discarded()) {
    back.outcome = ReportRead::NotJson;
    back.detail = "the text is not JSON";
    return back;
  }
  if (!report.is_object()) return notAReport("the report is not a JSON object");
  const auto adapter = textAt(report, "adapter");
  if (!adapter) return notAReport("the report has no \"adapter\" text");
  const auto rows = report.find("rows");
  if (rows == report.end() || !rows->is_array()) return notAReport("the report has no \"rows\" list");

  std::vector<WrittenRow> written;
  for (std::size_t index = 0; index < rows->size(); ++index) {
    const Json& row = (*rows)[index];
    // Rows are counted from 1 for people, so the third array element is "row 3 of the report".
    const std::string which = "row " + std::to_string(index + 1) + " of the report";
    if (!row.is_object()) return notAReport(which + " is not a JSON object");
    const auto line = row.find("line");
    // The line is checked as int64 before it is narrowed by get<int>, so a negative number or one
    // past int's range, such as 3000000000, is refused.
    if (line == row.end() || !line->is_number_integer() || line->get<std::int64_t>() < 0 ||
        line->get<std::int64_t>() > std::numeric_limits<int>::max()) {
      return notAReport(which + " has no \"line\" number");
    }
    WrittenRow cells;
    cells.line = line->get<int>();
    // Each required key is paired with the cell it fills, so one loop reads them all and the first
    // missing key names itself.
    const std::pair<const char*, std::string*> keys[] = {
        {"label", &cells.cells.label}, {"model", &cells.cells.model}, {"mac", &cells.cells.mac},
        {"ip", &cells.cells.ip},       {"mask", &cells.cells.mask},   {"gateway", &cells.cells.gateway}};
    for (const auto& [key, cell] : keys) {
      auto text = textAt(row, key);
      if (!text) return notAReport(which + " has no \"" + key + "\" text");
      *cell = std::move(*text);
    }
    // status is required only when filtering. Confirmed and InPlace rows are dropped, and any
    // other word, known or not, is kept.
    if (rowsWanted == ReportRows::Unconfirmed) {
      const auto status = textAt(row, "status");
      if (!status) return notAReport(which + " has no \"status\" text");
      if (*status == rowStatusWord(RowStatus::Confirmed) || *status == rowStatusWord(RowStatus::InPlace)) continue;
    }
    written.push_back(std::move(cells));
  }
  // adapter and plan are set only here, so an early return leaves them empty.
  back.adapter = *adapter;
  back.plan = checkPlanRows(written);
  return back;
}

}  // namespace netvell::commission
