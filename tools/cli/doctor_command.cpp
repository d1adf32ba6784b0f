/*
 * Runs the doctor command: gathers this computer's network facts and checks them for the optional
 * adapter. When --probe asks and no finding is a problem, it sends one discovery query on that
 * adapter. doctorOutput renders findings and probe as text or JSON, and doctorExitStatus maps them
 * to 0, 1 or 2. runDoctor calls the status function once before probing, to stop early on an
 * unknown adapter, and again at the end.
 */
#include "tools/cli/doctor_command.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "link/mac_text.h"
#include "link/terminal_text.h"
#include "netcheck/linux_network_facts.h"
#include "netcheck/network_text.h"
#include "tools/cli/cli_output.h"
#include "tools/cli/waiting_adapter_locks.h"

namespace netvell::cli {

namespace {

using Json = nlohmann::ordered_json;
using netcheck::SegmentProbeOutcome;
using netcheck::SegmentProbeResult;

constexpr const char* kNotSentText = "The discovery query was not sent: the check found a problem.";

// These are fixed words for the JSON outcome field; a value outside the listed ones falls back to
// query-failed.
std::string outcomeWord(SegmentProbeOutcome outcome) {
  switch (outcome) {
    case SegmentProbeOutcome::Answered:
      return "answered";
    case SegmentProbeOutcome::AdapterNotFound:
      return "adapter-not-found";
    case SegmentProbeOutcome::AdapterUnread:
      return "adapters-unread";
    case SegmentProbeOutcome::AdapterBusy:
      return "adapter-busy";
    case SegmentProbeOutcome::LockFailed:
      return "lock-failed";
    case SegmentProbeOutcome::QueryFailed:
      return "query-failed";
    case SegmentProbeOutcome::Stopped:
      return "stopped";
  }
  return "query-failed";
}

Json probeJson(const DoctorRequest& request, const std::optional<SegmentProbeResult>& probe) {
  Json devices = Json::array();
  // No probe result means the query was never sent, so the adapter comes from the request (empty
  // if none was given) and the devices list stays empty.
  if (!probe) {
    return {{"adapter", request.adapter.value_or("")}, {"outcome", "not-sent"}, {"text", kNotSentText},
            {"devices", devices}};
  }
  for (const DeviceEntry& device : probe->answers) {
    devices.push_back({{"mac", macIdText(device.mac)}, {"address", device.ipText}});
  }
  return {{"adapter", probe->adapter},
          {"outcome", outcomeWord(probe->outcome)},
          {"text", netcheck::segmentProbeText(*probe)},
          {"devices", devices}};
}

}  // namespace

std::string doctorOutput(const DoctorRequest& request, const std::vector<netcheck::Finding>& findings,
                         const std::optional<SegmentProbeResult>& probe) {
  if (request.json) {
    if (!request.probe) return netcheck::findingsJson(findings);
    // With --probe, the findings JSON is parsed back and given a probe member. It is then written
    // out again with two-space indentation and invalid UTF-8 replaced.
    Json document = Json::parse(netcheck::findingsJson(findings));
    document["probe"] = probeJson(request, probe);
    return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
  }
  std::string text = netcheck::findingsText(findings);
  // In text form, the probe's line and devices appear only when it was answered; runDoctor has
  // already reported other outcomes on stderr.
  if (probe && probe->outcome == SegmentProbeOutcome::Answered) {
    text += "\nProbe: " + terminalText(netcheck::segmentProbeText(*probe)) + "\n" +
            devicesText(probe->answers);
  }
  return text;
}

int doctorExitStatus(const std::vector<netcheck::Finding>& findings,
                     const std::optional<SegmentProbeResult>& probe, bool probeAsked) {
  // An unknown adapter outranks every other result, including a failed probe.
  if (std::any_of(findings.begin(), findings.end(), [](const netcheck::Finding& finding) {
        return std::holds_alternative<netcheck::AdapterNotFound>(finding.kind);
      })) {
    return kExitBadArguments;
  }
  const bool problem = netcheck::worstSeverity(findings) == netcheck::Severity::Problem;
  // A probe that was asked for fails unless it was sent and answered; when none was asked for, its
  // absence does not count.
  const bool probeFailed = probeAsked && (!probe || probe->outcome != SegmentProbeOutcome::Answered);
  return problem || probeFailed ? kExitFailed : kExitDone;
}

int runDoctor(const DoctorRequest& request, CliPorts& ports) {
  const std::vector<netcheck::Finding> findings =
      netcheck::checkNetwork(netcheck::gatherNetworkFacts(), request.adapter);
  // Passing no probe and false makes the result depend only on the findings, so 2 here means the
  // named adapter is missing and nothing goes to stdout.
  if (doctorExitStatus(findings, std::nullopt, false) == kExitBadArguments) {
    ports.terminal.err << "netvell-cli: no network adapter named " << terminalText(*request.adapter)
                       << "\n";
    return kExitBadArguments;
  }
  std::optional<SegmentProbeResult> probe;
  if (request.probe) {
    if (netcheck::worstSeverity(findings) == netcheck::Severity::Problem) {
      ports.terminal.err << "netvell-cli: " << kNotSentText << "\n";
    } else {
      NotificationQueue queue;
      WaitingAdapterLocks locks(ports.adapterLocks, ports.clock, ports.terminal.err);
      // The probe gets a notification queue of its own and kDefaultWaitMs as its wait.
      probe = netcheck::probeSegment({ports.manager, queue, ports.clock, ports.tables, locks}, *request.adapter,
                                       std::chrono::milliseconds(kDefaultWaitMs));
      if (probe->outcome != SegmentProbeOutcome::Answered) {
        ports.terminal.err << "netvell-cli: " << terminalText(netcheck::segmentProbeText(*probe)) << "\n";
      }
    }
  }
  ports.terminal.out << doctorOutput(request, findings, probe) << std::flush;
  return doctorExitStatus(findings, probe, request.probe);
}

}  // namespace netvell::cli
