#include "tools/cli/plan_commands.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <set>

#include "commission/address_range.h"
#include "commission/free_addresses.h"
#include "commission/history.h"
#include "commission/linux_device_field.h"
#include "commission/linux_text_file.h"
#include "commission/plan_runner.h"
#include "commission/run_history.h"
#include "commission/run_id.h"
#include "commission/run_report.h"
#include "commission/terminal_text.h"
#include "link/mac_text.h"
#include "link/net/address_text.h"
#include "tools/cli/adapter_session.h"
#include "tools/cli/plan_table.h"
#include "tools/cli/stop_on_signals.h"
#include "tools/cli/terminal_boxes.h"

namespace netvell::cli {

namespace {

using commission::PlanRow;
using commission::RowOutcome;
using commission::RowStatus;
using commission::terminalText;

constexpr const char* kProgramName = "netvell-cli";

// The plan file's text, or nothing after saying why it cannot be read.
std::optional<std::string> readPlanText(const std::string& file, std::ostream& err) {
  commission::TextFile read = commission::readTextFile(file);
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
  for (const auto* said : {&parsed.notes, &parsed.problems}) {
    for (const commission::PlanProblem& problem : *said) {
      err << "netvell-cli: " << terminalText(commission::planProblemText(file, problem)) << "\n";
    }
  }
  if (parsed.rows.empty()) {
    if (parsed.problems.empty()) err << "netvell-cli: the plan file " << terminalText(file) << " has no rows\n";
    return std::nullopt;
  }
  return parsed;
}

// The manager on the request's adapter with its lock, and the segment behind it.
struct OpenAdapter {
  QueueWindow window;
  std::optional<AdapterLock> lock;
  std::optional<commission::LinuxDeviceField> field;

  OpenAdapter(const std::string& adapter, CliPorts& ports) : window(ports.manager) {
    lock = takeAdapter(ports.manager, adapter, ports.adapterLocks, ports.clock, ports.terminal.err);
    if (lock) {
      field.emplace(commission::LinuxFieldPorts{ports.manager, window.queue(), ports.sockets,
                                                ports.probe, ports.errorText, ports.clock});
    }
  }
};

void sayQueryFailed(const std::string& adapter, const std::string& detail, std::ostream& err) {
  err << "netvell-cli: the discovery query could not be sent on " << terminalText(adapter) << ": "
      << terminalText(detail) << "\n";
}

std::chrono::milliseconds since(Clock::TimePoint start, Clock& clock) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(clock.now() - start);
}

std::size_t countOf(const std::vector<RowOutcome>& outcomes, RowStatus status) {
  return static_cast<std::size_t>(std::count_if(outcomes.begin(), outcomes.end(),
                                                [&](const RowOutcome& o) { return o.status == status; }));
}

// One history entry per written row; false after saying on `err` that they could not be kept.
bool recordHistory(const std::vector<PlanRow>& rows, const std::vector<RowOutcome>& outcomes,
                   const NetworkAdapter& adapter, bool verified, std::ostream& err) {
  const std::vector<commission::HistoryEntry> entries = commission::runHistoryEntries(
      rows, outcomes, {adapter.getFriendlyName(), adapter.getIpAddress()}, kProgramName, verified);
  if (entries.empty()) return true;
  const std::optional<std::string> failure = commission::appendHistory(commission::historyPath(), entries);
  if (!failure) return true;
  err << "netvell-cli: the history could not be written: " << terminalText(*failure) << "\n";
  return false;
}

}  // namespace

commission::RunnerLimits runnerLimits(const PlanCheckRequest& request) {
  commission::RunnerLimits limits;
  limits.discoveryWait = std::chrono::milliseconds(request.waitMs);
  return limits;
}

commission::RunnerLimits runnerLimits(const PlanRunRequest& request) {
  commission::RunnerLimits limits;
  limits.discoveryWait = std::chrono::milliseconds(request.waitMs);
  limits.verifyBound = std::chrono::seconds(request.verifySeconds);
  return limits;
}

int runPlanMake(const PlanMakeRequest& request, CliPorts& ports) {
  std::ostream& err = ports.terminal.err;
  const DeviceAddresses start{request.firstIp.value, request.mask.value, request.gateway.value};
  if (sayBrokenRules(brokenRangeRules(start), start, err)) return kExitBadArguments;
  OpenAdapter open(request.adapter, ports);
  if (!open.field) return kExitFailed;
  const commission::Discovery discovery =
      open.field->discover(std::chrono::milliseconds(request.waitMs));
  if (discovery.result == commission::FieldResult::Failed) {
    sayQueryFailed(request.adapter, discovery.detail, err);
    return kExitFailed;
  }
  std::set<MacId> devices;
  std::set<std::uint32_t> taken = {request.gateway.value,
                                   toHostOrder(inetAddr(ports.manager.getAdapter().getIpAddress()))};
  for (const commission::FieldAnswer& answer : discovery.answers) {
    devices.insert(answer.mac);
    taken.insert(answer.address);
  }
  if (devices.empty()) {
    err << "netvell-cli: no device answered on " << terminalText(request.adapter) << "\n";
    return kExitFailed;
  }

  const commission::FreeAddresses free = commission::freeAddresses(
      *open.field, ports.clock, request.firstIp.value, request.mask.value, devices.size(), taken, {}, {});
  for (const commission::UncheckedAddress& unchecked : free.unchecked) {
    err << "netvell-cli: " << commission::dottedAddress(unchecked.address) << " could not be checked ("
        << unchecked.detail << "); skipped\n";
  }
  const commission::AddressRange& range = free.range;
  if (range.end != commission::RangeEnd::Complete) {
    err << "netvell-cli: the subnet has " << range.addresses.size() << " free addresses from "
        << request.firstIp.text << " for " << devices.size() << " devices; no plan made\n";
    return kExitFailed;
  }

  std::vector<commission::WrittenRow> written;
  std::size_t index = 0;
  for (const MacId& mac : devices) {
    written.push_back({static_cast<int>(index) + 2,
                       {"", request.model, macIdText(mac), commission::dottedAddress(range.addresses[index]),
                        request.mask.text, request.gateway.text}});
    ++index;
  }
  const commission::ParsedPlan plan = commission::checkPlanRows(written);
  for (const commission::PlanProblem& problem : plan.problems) {
    err << "netvell-cli: " << commission::planProblemText("plan", problem) << "\n";
  }
  if (!plan.problems.empty()) return kExitFailed;
  ports.terminal.out << commission::planCsv(plan.rows) << std::flush;
  err << "netvell-cli: " << devices.size() << " devices in the plan\n";
  return kExitDone;
}

int runPlanCheck(const PlanCheckRequest& request, CliPorts& ports) {
  const std::string runId = commission::newRunId();
  const Clock::TimePoint start = ports.clock.now();
  std::ostream& err = ports.terminal.err;
  const std::optional<commission::ParsedPlan> parsed = loadPlan(request.file, err);
  if (!parsed) return kExitBadArguments;
  OpenAdapter open(request.adapter, ports);
  if (!open.field) return kExitFailed;

  PlanTable table(request.json ? nullptr : &ports.terminal.out, ports.progressLine ? &err : nullptr,
                  parsed->rows,
                  {RowStatus::Ready, RowStatus::NotFound, RowStatus::Conflict, RowStatus::Invalid});
  table.heading();
  commission::PlanRunner runner(*open.field, ports.clock, runnerLimits(request),
                                [&](std::size_t row, const RowOutcome& outcome) { table.update(row, outcome); });
  const commission::PlanResult result = runner.check(parsed->rows);
  const commission::RunStamp run{runId, since(start, ports.clock)};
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
  return countOf(result.rows, RowStatus::Ready) == result.rows.size() ? kExitDone : kExitFailed;
}

int runPlanFromReport(const PlanFromReportRequest& request, std::ostream& out, std::ostream& err) {
  const std::optional<std::string> text = readPlanText(request.file, err);
  if (!text) return kExitBadArguments;
  const commission::ReportPlan report = commission::planFromRunReport(
      *text, request.unconfirmed ? commission::ReportRows::Unconfirmed : commission::ReportRows::All);
  if (report.outcome != commission::ReportRead::Read) {
    err << "netvell-cli: " << terminalText(request.file) << " is not a plan run's report: " << report.detail << "\n";
    return kExitBadArguments;
  }
  for (const commission::PlanProblem& problem : report.plan.problems) {
    err << "netvell-cli: " << terminalText(commission::planProblemText(request.file, problem)) << "\n";
  }
  out << commission::planCsv(report.plan.rows) << std::flush;
  return report.plan.problems.empty() ? kExitDone : kExitBadArguments;
}

int runPlanRun(const PlanRunRequest& request, CliPorts& ports) {
  const std::string runId = commission::newRunId();
  const Clock::TimePoint start = ports.clock.now();
  std::ostream& err = ports.terminal.err;
  const std::optional<commission::ParsedPlan> parsed = loadPlan(request.file, err);
  if (!parsed) return kExitBadArguments;
  const std::optional<commission::ValidPlan> plan = commission::validPlan(*parsed);
  if (!plan) {
    err << "netvell-cli: the plan has invalid rows; nothing was sent\n";
    return kExitBadArguments;
  }
  const std::vector<PlanRow>& rows = plan->rows();
  std::stop_source stopping;
  const StopOnSignals signals(stopping);
  OpenAdapter open(request.adapter, ports);
  if (!open.field) return kExitFailed;

  const bool verified = request.verifySeconds > 0;
  std::vector<RowStatus> settled = {RowStatus::NotFound, RowStatus::Conflict, RowStatus::WriteFailed,
                                    RowStatus::Confirmed, RowStatus::StillAtOldAddress, RowStatus::NotSeen};
  if (!verified) settled.push_back(RowStatus::Written);
  PlanTable table(request.json ? nullptr : &ports.terminal.out, ports.progressLine ? &err : nullptr,
                  rows, settled);
  table.heading();
  commission::PlanRunner runner(*open.field, ports.clock, runnerLimits(request),
                                [&](std::size_t row, const RowOutcome& outcome) { table.update(row, outcome); });

  bool refused = false;
  const auto confirm = [&](const std::vector<RowOutcome>& checked) {
    if (request.yes) return commission::WriteConsent::Ready;
    table.clearProgress();
    const std::size_t ready = countOf(checked, RowStatus::Ready);
    if (!ports.terminal.interactive) {
      err << "netvell-cli: " << ready << " of " << checked.size()
          << " devices are ready, but there is no terminal to confirm on and no --yes; "
             "nothing was written\n";
      refused = true;
      return commission::WriteConsent::Declined;
    }
    TerminalMessageBoxes boxes(ports.terminal, false);
    return boxes.show("Write new settings into " + std::to_string(ready) + " of " +
                          std::to_string(checked.size()) + " devices on " + request.adapter + "?",
                      BoxType::Question) == kIdYes
               ? commission::WriteConsent::Ready
               : commission::WriteConsent::Declined;
  };
  commission::RunChoices choices;
  choices.confirm = confirm;
  const commission::PlanResult result = runner.run(*plan, stopping.get_token(), choices);
  const commission::RunStamp run{runId, since(start, ports.clock)};
  table.finish(run.elapsed);
  if (result.end == commission::PlanEnd::Stopped) {
    err << "netvell-cli: stopped; every device that got its first record also got the second, "
           "and nothing was verified\n";
  }
  if (result.end == commission::PlanEnd::QueryFailed) {
    sayQueryFailed(request.adapter, result.detail, err);
    return kExitFailed;
  }
  if (request.json) {
    ports.terminal.out << commission::runReportJson(run, request.adapter, rows, result.rows) << std::flush;
  }
  if (result.end == commission::PlanEnd::Declined && !refused) {
    err << "netvell-cli: not confirmed; nothing was written\n";
  }
  const bool kept = recordHistory(rows, result.rows, ports.manager.getAdapter(), verified, err);
  const RowStatus goal = verified ? RowStatus::Confirmed : RowStatus::Written;
  const bool allDone = result.end == commission::PlanEnd::Finished &&
                       countOf(result.rows, goal) == result.rows.size();
  return allDone && kept ? kExitDone : kExitFailed;
}

}  // namespace netvell::cli
