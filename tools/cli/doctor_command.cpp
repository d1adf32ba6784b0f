#include "tools/cli/doctor_command.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "commission/linux_network_facts.h"
#include "commission/network_text.h"
#include "commission/terminal_text.h"
#include "link/mac_text.h"
#include "tools/cli/cli_output.h"
#include "tools/cli/waiting_adapter_locks.h"

namespace netvell::cli {

namespace {

using Json = nlohmann::ordered_json;
using commission::SegmentProbeOutcome;
using commission::SegmentProbeResult;

constexpr const char* kNotSentText = "The discovery query was not sent: the check found a problem.";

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
  if (!probe) {
    return {{"adapter", request.adapter.value_or("")}, {"outcome", "not-sent"}, {"text", kNotSentText},
            {"devices", devices}};
  }
  for (const DeviceEntry& device : probe->answers) {
    devices.push_back({{"mac", macIdText(device.mac)}, {"address", device.ipText}});
  }
  return {{"adapter", probe->adapter},
          {"outcome", outcomeWord(probe->outcome)},
          {"text", commission::segmentProbeText(*probe)},
          {"devices", devices}};
}

}  // namespace

std::string doctorOutput(const DoctorRequest& request, const std::vector<commission::Finding>& findings,
                         const std::optional<SegmentProbeResult>& probe) {
  if (request.json) {
    if (!request.probe) return commission::findingsJson(findings);
    Json document = Json::parse(commission::findingsJson(findings));
    document["probe"] = probeJson(request, probe);
    return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
  }
  std::string text = commission::findingsText(findings);
  if (probe && probe->outcome == SegmentProbeOutcome::Answered) {
    text += "\nProbe: " + commission::terminalText(commission::segmentProbeText(*probe)) + "\n" +
            devicesText(probe->answers);
  }
  return text;
}

int doctorExitStatus(const std::vector<commission::Finding>& findings,
                     const std::optional<SegmentProbeResult>& probe, bool probeAsked) {
  if (std::any_of(findings.begin(), findings.end(), [](const commission::Finding& finding) {
        return finding.kind == commission::FindingKind::AdapterNotFound;
      })) {
    return kExitBadArguments;
  }
  const bool problem = commission::worstSeverity(findings) == commission::Severity::Problem;
  const bool probeFailed = probeAsked && (!probe || probe->outcome != SegmentProbeOutcome::Answered);
  return problem || probeFailed ? kExitFailed : kExitDone;
}

int runDoctor(const DoctorRequest& request, CliPorts& ports) {
  const std::vector<commission::Finding> findings =
      commission::checkNetwork(commission::gatherNetworkFacts(), request.adapter);
  if (doctorExitStatus(findings, std::nullopt, false) == kExitBadArguments) {
    ports.terminal.err << "netvell-cli: no network adapter named " << commission::terminalText(*request.adapter)
                       << "\n";
    return kExitBadArguments;
  }
  std::optional<SegmentProbeResult> probe;
  if (request.probe) {
    if (commission::worstSeverity(findings) == commission::Severity::Problem) {
      ports.terminal.err << "netvell-cli: " << kNotSentText << "\n";
    } else {
      NotificationQueue queue;
      WaitingAdapterLocks locks(ports.adapterLocks, ports.clock, ports.terminal.err);
      probe = commission::probeSegment({ports.manager, queue, ports.tables, locks}, *request.adapter,
                                       std::chrono::milliseconds(kDefaultWaitMs));
      if (probe->outcome != SegmentProbeOutcome::Answered) {
        ports.terminal.err << "netvell-cli: " << commission::terminalText(commission::segmentProbeText(*probe)) << "\n";
      }
    }
  }
  ports.terminal.out << doctorOutput(request, findings, probe) << std::flush;
  return doctorExitStatus(findings, probe, request.probe);
}

}  // namespace netvell::cli
