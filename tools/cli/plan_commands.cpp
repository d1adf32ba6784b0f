/*
 * Runs the `plan make`, `plan check`, `plan run` and `plan from-report` commands and turns each
 * outcome into an exit status. `make` discovers the devices on the adapter, finds free addresses
 * for them and prints a CSV plan. `check` and `run` load the plan file, take the adapter, and feed
 * each row's outcome from PlanRunner into a PlanTable. `run` also checks that the history can be
 * written, installs signal handling, asks for consent and writes through KeptPlanRun. The file and
 * argument checks come before the adapter is taken, so a bad file or a bad argument never locks
 * the adapter.
 */
#include "tools/cli/plan_commands.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <set>

#include "commission/address_range.h"
#include "commission/field_answers.h"
#include "commission/free_addresses.h"
#include "commission/link_device_field.h"
#include "commission/text_file.h"
#include "commission/plan_runner.h"
#include "commission/run_id.h"
#include "commission/run_report.h"
#include "frontend/fill.h"
#include "frontend/plan_run.h"
#include "frontend/plan_sheet.h"
#include "frontend/row_kinds.h"
#include "frontend/run_texts.h"
#include "link/terminal_text.h"
#include "link/mac_text.h"
#include "link/net/address_text.h"
#include "link/query_and_wait.h"
#include "tools/cli/adapter_session.h"
#include "tools/cli/plan_table.h"
#include "tools/cli/stop_on_signals.h"
#include "tools/cli/terminal_boxes.h"

namespace netvell::cli {

namespace {

using commission::PlanRow;
using commission::RowOutcome;
using commission::RowStatus;

// Passed to runFacts and KeptPlanRun as the program's name in reports and history; the error lines
// spell out the same name themselves.
constexpr const char* kProgramName = "netvell-cli";

// The plan file's text, or nothing after saying why it cannot be read.
std::optional<std::string> readPlanText(const std::string& file, std::ostream& err) {
  commission::TextFile read = commission::readTextFile(file);
  // Any outcome other than Read is reported with its reason. The file name and the reason go
  // through terminalText, so control characters in them are shown escaped.
  if (read.outcome != commission::FileRead::Read) {
    err << "netvell-cli: the plan file " << terminalText(file) << " cannot be read: "
        << terminalText(commission::textFileReason(read)) << "\n";
    return std::nullopt;
  }
  return std::move(read.text);
}

// The file read as a plan, every problem and note said on `err`; nothing when the file
// cannot be read or holds no row that could be checked.
std::optional<commission::ParsedPlan> loadPlan(const std::string& file, std::ostream& err) {
  const std::optional<std::string> text = readPlanText(file, err);
  if (!text) return std::nullopt;
  commission::ParsedPlan parsed = commission::parsePlan(*text);
  // All notes are said before any problem, each with the same prefix; the caller gets no list back
  // and only learns whether rows remain.
  for (const auto* said : {&parsed.notes, &parsed.problems}) {
    for (const commission::PlanProblem& problem : *said) {
      err << "netvell-cli: " << terminalText(commission::planProblemText(file, problem)) << "\n";
    }
  }
  // A plan that has problems but still has rows is returned, so `plan check` can show those rows
  // and exit with kExitBadArguments. When there are no rows and no problems, an extra line
  // explains why nothing follows.
  if (parsed.rows.empty()) {
    if (parsed.problems.empty()) err << "netvell-cli: the plan file " << terminalText(file) << " has no rows\n";
    return std::nullopt;
  }
  return parsed;
}

// The manager on the request's adapter with its lock, and the segment behind it.
struct OpenAdapter {
  // Declared first, so it is built before `field`, which is given its queue. It is also destroyed
  // last, after `field` and `lock`.
  QueueWindow window;
  std::optional<AdapterLock> lock;
  std::optional<commission::LinkDeviceField> field;

  // takeAdapter reports its own failure on `err`. `field` is built only when the lock was taken,
  // so callers test `field` alone as the sign of success.
  OpenAdapter(const std::string& adapter, CliPorts& ports) : window(ports.manager) {
    lock = takeAdapter(ports.manager, adapter, ports.adapterLocks, ports.clock, ports.terminal.err);
    if (lock) {
      field.emplace(commission::LinkFieldPorts{ports.manager, window.queue(), ports.sockets,
                                                ports.probe, ports.errorText, ports.clock});
    }
  }
};

// Shared by make, check and run when discovery fails; the adapter name and the detail are escaped
// for the terminal.
void sayQueryFailed(const std::string& adapter, const std::string& detail, std::ostream& err) {
  err << "netvell-cli: the discovery query could not be sent on " << terminalText(adapter) << ": "
      << terminalText(detail) << "\n";
}

}  // namespace

// Only the discovery wait is set; every other limit keeps its RunnerLimits default. For example,
// waitMs 1500 gives a 1500 ms discovery wait.
commission::RunnerLimits runnerLimits(const PlanCheckRequest& request) {
  commission::RunnerLimits limits;
  limits.discoveryWait = std::chrono::milliseconds(request.waitMs);
  return limits;
}

commission::RunnerLimits runnerLimits(const PlanRunRequest& request) {
  commission::RunnerLimits limits;
  limits.discoveryWait = std::chrono::milliseconds(request.waitMs);
  // verifySeconds 0 gives a zero bound, which runPlanRun reads as "no verification".
  limits.verifyBound = std::chrono::seconds(request.verifySeconds);
  return limits;
}

int runPlanMake(const PlanMakeRequest& request, CliPorts& ports) {
  std::ostream& err = ports.terminal.err;
  const DeviceAddresses start{request.firstIp.value, request.mask.value, request.gateway.value};
  // The range rules are checked before the adapter is taken, so bad arguments exit with
  // kExitBadArguments without touching the network.
  if (sayBrokenRules(brokenRangeRules(start), start, err)) return kExitBadArguments;
  OpenAdapter open(request.adapter, ports);
  if (!open.field) return kExitFailed;
  const commission::Discovery discovery =
      open.field->discover(std::chrono::milliseconds(request.waitMs));
  if (discovery.result == commission::FieldResult::Failed) {
    sayQueryFailed(request.adapter, discovery.detail, err);
    return kExitFailed;
  }
  // Answers that were not kept are only reported; the plan is still made from the answers that
  // were kept.
  if (discovery.answersNotKept > 0) {
    err << "netvell-cli: " << answersNotKeptText(discovery.answersNotKept) << "\n";
  }
  std::vector<frontend::DiscoveredDevice> found = frontend::discoveredDevices(discovery.answers);
  // The plan's rows, and what is said of the devices, in the order of their MAC-IDs.
  std::sort(found.begin(), found.end(),
            [](const frontend::DiscoveredDevice& a, const frontend::DiscoveredDevice& b) { return a.mac < b.mac; });
  std::vector<MacId> devices;
  std::vector<std::uint32_t> answered;
  for (const frontend::DiscoveredDevice& device : found) {
    // Addresses of every answering device, including unwritable ones, are collected, so none of
    // them is handed out as a new address.
    answered.insert(answered.end(), device.addresses.begin(), device.addresses.end());
    // A plan row could only send its records to the wrong device, or to none.
    if (device.unwritable) {
      err << "netvell-cli: " << macIdText(device.mac) << ": " << *device.unwritable << "; left out of the plan\n";
    } else {
      devices.push_back(device.mac);
    }
  }
  // Built before the empty check: the gateway, the adapter's own address and every answered
  // address are excluded from the free range.
  const std::set<std::uint32_t> taken =
      frontend::takenAddresses(request.gateway.value, ports.manager.getAdapter().getIpAddress(), answered);
  if (devices.empty()) {
    err << "netvell-cli: no device answered on " << terminalText(request.adapter) << "\n";
    return kExitFailed;
  }

  // Asks for as many free addresses as there are writable devices, starting at firstIp within the
  // mask. Addresses that could not be checked are listed and then skipped.
  const commission::FreeAddresses free = commission::freeAddresses(
      *open.field, ports.clock, request.firstIp.value, request.mask.value, devices.size(), taken, {}, {});
  for (const commission::UncheckedAddress& unchecked : free.unchecked) {
    err << "netvell-cli: " << commission::dottedAddress(unchecked.address) << " could not be checked ("
        << unchecked.detail << "); skipped\n";
  }
  // When the range falls short, the message gives the count of free addresses found against the
  // count of devices, and nothing goes to `out`.
  if (!frontend::filledAddresses(free.range)) {
    err << "netvell-cli: the subnet has " << free.range.addresses.size() << " free addresses from "
        << request.firstIp.text << " for " << devices.size() << " devices; no plan made\n";
    return kExitFailed;
  }

  // The plan is built from the MAC-sorted devices and the free addresses. Its problems are printed
  // under the name "plan" and stop the command before any CSV is written, so `out` holds either a
  // whole plan or nothing.
  const commission::ParsedPlan plan =
      frontend::madePlan(devices, free.range.addresses, request.model, request.mask.text, request.gateway.text);
  for (const commission::PlanProblem& problem : plan.problems) {
    err << "netvell-cli: " << commission::planProblemText("plan", problem) << "\n";
  }
  if (!plan.problems.empty()) return kExitFailed;
  // The CSV goes to `out` and the count goes to `err`, so `out` can be redirected straight into a
  // plan file.
  ports.terminal.out << commission::planCsv(plan.rows) << std::flush;
  err << "netvell-cli: " << devices.size() << " devices in the plan\n";
  return kExitDone;
}

int runPlanCheck(const PlanCheckRequest& request, CliPorts& ports) {
  const std::string runId = commission::newRunId(ports.context);
  // The monotonic start measures the elapsed time; the wall-clock `started` goes into the run's
  // facts. Both are taken before the plan loads, so the elapsed time covers the whole command.
  const Clock::TimePoint start = ports.clock.now();
  const std::chrono::system_clock::time_point started = ports.context.now();
  std::ostream& err = ports.terminal.err;
  const std::optional<commission::ParsedPlan> parsed = loadPlan(request.file, err);
  if (!parsed) return kExitBadArguments;
  OpenAdapter open(request.adapter, ports);
  if (!open.field) return kExitFailed;

  // With --json, the table writes nothing to `out` and the JSON report is printed later. The
  // progress line goes to `err` only when progressLine is set.
  PlanTable table(request.json ? nullptr : &ports.terminal.out, ports.progressLine ? &err : nullptr,
                  parsed->rows, frontend::settledStatuses(frontend::RunKind::Check, false));
  // The heading is printed before the runner starts, so every row the callback prints falls under
  // it.
  table.heading();
  commission::PlanRunner runner(*open.field, ports.clock, runnerLimits(request),
                                [&](std::size_t row, const RowOutcome& outcome) { table.update(row, outcome); });
  const commission::PlanResult result = runner.check(parsed->rows);
  // The stamp is taken after the check, so its elapsed time includes the discovery and every row.
  commission::RunStamp run = frontend::runStamp(runId, start, ports.clock);
  run.facts = frontend::runFacts(ports.context, started, ports.manager.getAdapter().getIpAddress(), kProgramName,
                                 NETVELL_VERSION);
  // Finished before the query-failure test, so the table is complete and the progress line is
  // cleared before the error line appears.
  table.finish(run.elapsed);
  if (result.end == commission::PlanEnd::QueryFailed) {
    sayQueryFailed(request.adapter, result.detail, err);
    return kExitFailed;
  }
  if (request.json) {
    ports.terminal.out << commission::runReportJson(run, request.adapter, parsed->rows, result.rows) << std::flush;
  }
  // A plan that `plan run` would refuse is told apart from one whose devices are not ready.
  if (!parsed->problems.empty()) return kExitBadArguments;
  // The command succeeds only when every row is Ready; a single row in any other status gives
  // kExitFailed.
  return frontend::allRowsAre(result.rows, RowStatus::Ready) ? kExitDone : kExitFailed;
}

int runPlanFromReport(const PlanFromReportRequest& request, std::ostream& out, std::ostream& err) {
  const std::optional<std::string> text = readPlanText(request.file, err);
  if (!text) return kExitBadArguments;
  // With --unconfirmed, only the Unconfirmed selection of rows is taken from the report; otherwise
  // all rows are taken.
  const commission::ReportPlan report = commission::planFromRunReport(
      *text, request.unconfirmed ? commission::ReportRows::Unconfirmed : commission::ReportRows::All);
  if (report.outcome != commission::ReportRead::Read) {
    err << "netvell-cli: " << terminalText(request.file) << " is not a plan run's report: " << report.detail << "\n";
    return kExitBadArguments;
  }
  for (const commission::PlanProblem& problem : report.plan.problems) {
    err << "netvell-cli: " << terminalText(commission::planProblemText(request.file, problem)) << "\n";
  }
  // The plan is printed even when problems were found; the exit status then signals them with
  // kExitBadArguments.
  out << commission::planCsv(report.plan.rows) << std::flush;
  return report.plan.problems.empty() ? kExitDone : kExitBadArguments;
}

int runPlanRun(const PlanRunRequest& request, CliPorts& ports) {
  const std::string runId = commission::newRunId(ports.context);
  const Clock::TimePoint start = ports.clock.now();
  const std::chrono::system_clock::time_point started = ports.context.now();
  std::ostream& err = ports.terminal.err;
  const std::optional<commission::ParsedPlan> parsed = loadPlan(request.file, err);
  if (!parsed) return kExitBadArguments;
  // Unlike `check`, a plan with any invalid row is refused as a whole before the adapter is
  // touched.
  const std::optional<commission::ValidPlan> plan = commission::validPlan(*parsed);
  if (!plan) {
    err << "netvell-cli: the plan has invalid rows; nothing was sent\n";
    return kExitBadArguments;
  }
  // A reference into `plan`, which lives until the function returns.
  const std::vector<PlanRow>& rows = plan->rows();
  // Every written device gets its line: a history that cannot take one stops the command
  // before anything is sent.
  if (const std::optional<std::string> problem = ports.history.checkWritable()) {
    err << "netvell-cli: the history cannot be written, so nothing is sent: " << terminalText(*problem) << "\n";
    return kExitFailed;
  }
  // The source and its signal handling exist before the adapter is opened. Destruction runs in
  // reverse, so `open` is released before the previous signal actions are restored.
  std::stop_source stopping;
  StopOnSignals signals(stopping);
  OpenAdapter open(request.adapter, ports);
  if (!open.field) return kExitFailed;

  const commission::RunnerLimits limits = runnerLimits(request);
  // Decides which statuses count as settled in the table, and whether every row must end Confirmed
  // or only Written.
  const bool verified = limits.verifyBound.count() > 0;
  PlanTable table(request.json ? nullptr : &ports.terminal.out, ports.progressLine ? &err : nullptr,
                  rows, frontend::settledStatuses(frontend::RunKind::Assign, verified));
  table.heading();
  commission::PlanRunner runner(*open.field, ports.clock, limits,
                                [&](std::size_t row, const RowOutcome& outcome) { table.update(row, outcome); });
  // Copied once and used for both the history header and the run facts.
  const NetworkAdapter adapter = ports.manager.getAdapter();
  frontend::KeptPlanRun kept(ports.history, ports.context, kProgramName,
                             {adapter.getFriendlyName(), adapter.getIpAddress()}, runId, *plan, limits);

  // Set when the refusal has already been explained, so the Declined note below is not printed a
  // second time.
  bool refused = false;
  // --rewrite widens consent to ReadyAndInPlace; otherwise only Ready rows may be written.
  const commission::WriteConsent wanted =
      request.rewrite ? commission::WriteConsent::ReadyAndInPlace : commission::WriteConsent::Ready;
  // Gets the checked outcomes and returns the consent. It returns `wanted` without asking when
  // --yes is given or no row is to be written. Otherwise it clears the progress line before
  // speaking. Without a terminal it declines and says why; on a terminal only a Yes answer gives
  // `wanted`. For example, 3 of 10 rows to write with no --yes on a terminal asks one question.
  const auto confirm = [&](const std::vector<RowOutcome>& checked) {
    const std::size_t writing = frontend::rowsToWrite(checked, wanted);
    if (request.yes || writing == 0) return wanted;
    table.clearProgress();
    if (!ports.terminal.interactive) {
      err << "netvell-cli: " << writing << " of " << checked.size()
          << " devices are to be written, but there is no terminal to confirm on and no --yes; "
             "nothing was written\n";
      refused = true;
      return commission::WriteConsent::Declined;
    }
    TerminalMessageBoxes boxes(ports.terminal, false);
    return boxes.show(frontend::writeQuestionText(writing, checked.size(), request.adapter), BoxType::Question) ==
                   kIdYes
               ? wanted
               : commission::WriteConsent::Declined;
  };
  // Two Ctrl+C in a row must not leave a device with Setup-Record0 alone or out of the history.
  const commission::PlanResult result = kept.run(runner, stopping.get_token(), confirm, [&] { signals.hold(); },
                                                 [&] { signals.release(); });
  // The stamp is taken after the run, so its elapsed time includes the consent question and every
  // write.
  commission::RunStamp run = frontend::runStamp(runId, start, ports.clock);
  run.facts = frontend::runFacts(ports.context, started, adapter.getIpAddress(), kProgramName, NETVELL_VERSION);
  table.finish(run.elapsed);
  if (result.end == commission::PlanEnd::QueryFailed) {
    sayQueryFailed(request.adapter, result.detail, err);
    return kExitFailed;
  }
  if (request.json) {
    ports.terminal.out << commission::runReportJson(run, request.adapter, rows, result.rows) << std::flush;
  }
  // runEndNote picks at most one closing note. A query failure has already returned above, and
  // None adds nothing.
  switch (frontend::runEndNote(result)) {
    case frontend::RunEndNote::StoppedAfterRecords:
      err << "netvell-cli: stopped; every device that got its first record also got the second, and "
             "every written device has its line in the history; the rest were not written\n";
      break;
    case frontend::RunEndNote::StoppedBeforeRecords:
      err << "netvell-cli: stopped; nothing was written\n";
      break;
    case frontend::RunEndNote::Declined:
      if (!refused) err << "netvell-cli: not confirmed; nothing was written\n";
      break;
    case frontend::RunEndNote::HistoryFailed:
      err << "netvell-cli: the history could not be written, so no further device was written: "
          << terminalText(result.detail) << "\n";
      break;
    case frontend::RunEndNote::None:
    case frontend::RunEndNote::QueryFailed:
      break;
  }
  // A failed verification entry is reported apart from the end note and makes the exit status
  // kExitFailed even when every row is done.
  if (const auto& failure = kept.verificationFailure()) {
    err << "netvell-cli: a verification could not be added to the history: " << terminalText(*failure) << "\n";
  }
  // For example, a verified run with 9 rows Confirmed and 1 only Written is not all done and exits
  // with kExitFailed; a stopped run is never all done.
  const bool allDone = result.end == commission::PlanEnd::Finished &&
                       frontend::allRowsAre(result.rows, verified ? RowStatus::Confirmed : RowStatus::Written);
  return allDone && !kept.verificationFailure() ? kExitDone : kExitFailed;
}

}  // namespace netvell::cli
