#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commission/plan.h"
#include "commission/row_status.h"

namespace netvell::commission {

// What a run or a check of a plan found, row by row, for people and for programs.
// `outcomes` runs parallel to `rows`; a row without an outcome counts as pending.
// A valid row shows its values (the MAC-ID as 00-20-4A-12-34-56, the addresses dotted), an
// invalid row its cells as written.

// Who ran a check or run, where, when and with what, for a report read long after.
struct RunFacts {
  std::string time;  // when it began, "2026-12-17T13:12:05Z"
  std::string user;
  std::string host;
  std::string adapterAddress;
  std::string program;  // "netvell"
  std::string version;  // "1.5.0"
};

// Which check or run a report is of, and how long it took; its caller knows both.
struct RunStamp {
  std::string id;  // newRunId(context)
  std::chrono::milliseconds elapsed{0};
  std::optional<RunFacts> facts = std::nullopt;
};

// {"run": ID, "adapter": NAME, with facts "time": T, "user": U, "host": H, "adapterAddress": A,
//  "program": P, "version": V, then "rows": [{"line": N, "label": TEXT, "mac": TEXT,
//  "model": TEXT, "foundAt": ADDRESS or null, "ip": A, "mask": M, "gateway": G,
//  "status": WORD, "detail": TEXT}], "summary": {"counts": {WORD: N, ...}, "seconds": S}},
// keys in that order, counts in the order of the statuses (only those some row has), seconds
// to the millisecond; indented by two spaces, ended by a line feed. Bytes that are not UTF-8
// are written as U+FFFD.
std::string runReportJson(const RunStamp& run, const std::string& adapterName, const std::vector<PlanRow>& rows,
                          const std::vector<RowOutcome>& outcomes);

// The same rows as CSV: the plan's columns, then foundAt (empty when the device was not
// found), status and detail.
std::string runReportCsv(const std::vector<PlanRow>& rows, const std::vector<RowOutcome>& outcomes);

enum class ReportRead {
  Read,
  NotJson,     // the text is not JSON
  NotAReport,  // JSON, but not of the report's shape
};

// A report read back into the plan it ran: every row of it, whatever its status, with the
// addresses the plan asked for and the line it had, checked by the plan's rules
// (checkPlanRows). Writing planCsv of these rows gives the plan of the state the report
// shows. Only the keys a plan needs are required of each row; the others are not looked at.
struct ReportPlan {
  ReportRead outcome = ReportRead::Read;
  std::string detail;  // what is wrong, when not Read
  std::string adapter;
  ParsedPlan plan;
};

// Which rows of a report make the plan.
enum class ReportRows {
  All,
  Unconfirmed,  // those not confirmed nor in place: the rest of a run, to run again
};

// Never throws.
ReportPlan planFromRunReport(std::string_view json, ReportRows which = ReportRows::All);

}  // namespace netvell::commission
