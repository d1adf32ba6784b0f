/*
 * Runs one discovery probe and reports it. probeSegment looks up the asked name's friendly name,
 * opens the adapter and takes its lock through openAdapterForRun, then sends one query through
 * queryAndWait and collects the answers. segmentProbeText turns the result into one sentence.
 * ProbeWindow makes the caller's queue the manager's window for the whole probe. Locals are
 * destroyed in reverse order, so the adapter lock is let go first, then the sockets close, and
 * only then is the window cleared.
 */
#include "netcheck/segment_probe.h"

#include <algorithm>

#include "assign/adapter_for_run.h"
#include "link/error_log_line.h"
#include "link/query_and_wait.h"

namespace netvell::netcheck {

namespace {

// The friendly name the manager finds the adapter by: the asked system name's, else the
// asked name itself (already friendly, or unknown).
std::string friendlyNameOf(InterfaceTables& tables, const std::string& asked) {
  std::vector<AdapterAddresses> listing;
  // A failed listing is not an error here: the asked name is passed on unchanged, and
  // openAdapterForRun reports whatever it makes of it.
  if (tables.listAddresses(ListingFamily::Inet, listing) == 0) {
    const auto found = std::find_if(listing.begin(), listing.end(),
                                    [&](const AdapterAddresses& entry) { return entry.adapterName == asked; });
    // Only a system name matches: for example, "eth-test" becomes its friendly name "LAN 1", while
    // an asked "LAN 1" matches no adapterName and is returned as it is.
    if (found != listing.end()) return found->friendlyName;
  }
  return asked;
}

// The manager's window for the probe; the sockets close before the queue is let go.
class ProbeWindow {
 public:
  // The window is set in the constructor, so the queue is the manager's window before anything is
  // opened or sent.
  ProbeWindow(XportManager& manager, NotificationQueue& queue) : manager_(manager) {
    manager_.setWindow(&queue);
  }
  ~ProbeWindow() {
    manager_.closeSockets();
    manager_.setWindow(nullptr);
  }
  ProbeWindow(const ProbeWindow&) = delete;
  ProbeWindow& operator=(const ProbeWindow&) = delete;

 private:
  XportManager& manager_;
};

}  // namespace

SegmentProbeResult probeSegment(const SegmentProbePorts& ports, const std::string& adapter,
                                std::chrono::milliseconds wait, std::stop_token stop) {
  SegmentProbeResult result;
  result.adapter = adapter;
  XportManager& manager = ports.manager;
  ProbeWindow window(manager, ports.queue);
  // This drains entries left by earlier work, so a later errorLogLine reports only this probe's
  // failures.
  manager.takeErrorLog();  // only what this probe leaves there counts
  AdapterForRun opened = openAdapterForRun(manager, friendlyNameOf(ports.tables, adapter), ports.locks);
  if (opened.outcome == AdapterOpening::ListingFailed) {
    result.outcome = SegmentProbeOutcome::AdapterUnread;
    result.detail = errorLogLine(opened.errorLog);
    return result;
  }
  // result.adapter stays the asked name here, because no adapter was found to rename it.
  if (opened.outcome == AdapterOpening::NoIpv4Address) {
    result.outcome = SegmentProbeOutcome::AdapterNotFound;
    return result;
  }
  // From here on, result.adapter is the found adapter's friendly name even when the caller gave
  // the system name.
  result.adapter = opened.adapter.getFriendlyName();
  result.adapterId = opened.adapter.getAdapterId();
  // Any opening outcome other than Opened, Busy, ListingFailed or NoIpv4Address is reported as
  // LockFailed.
  if (opened.outcome != AdapterOpening::Opened) {
    result.outcome = opened.outcome == AdapterOpening::Busy ? SegmentProbeOutcome::AdapterBusy
                                                            : SegmentProbeOutcome::LockFailed;
    result.detail = opened.locked.detail;
    result.holder = opened.locked.holder;
    return result;
  }
  // The lock is held to the end of the wait.
  const AdapterLock lock = std::move(opened.locked.lock);
  const QueryAnswers answered = queryAndWait(manager, ports.queue, ports.clock, {wait, WaitFrom::Pause}, stop);
  switch (answered.outcome) {
    case QueryOutcome::Answered:
      result.outcome = SegmentProbeOutcome::Answered;
      result.answers = eachAnswerOnce(answered.answers);
      result.answersNotKept = answered.answersNotKept;
      break;
    case QueryOutcome::NotSent:
      result.outcome = SegmentProbeOutcome::QueryFailed;
      // An empty error log still gets a reason, so the sentence in segmentProbeText never ends in
      // a bare colon.
      result.detail = answered.errorLog.empty() ? "the socket layer refused it" : errorLogLine(answered.errorLog);
      break;
    case QueryOutcome::Stopped:
      result.outcome = SegmentProbeOutcome::Stopped;
      break;
  }
  return result;
}

std::string segmentProbeText(const SegmentProbeResult& result) {
  switch (result.outcome) {
    case SegmentProbeOutcome::Answered: {
      const std::size_t count = result.answers.size();
      // 0 answers gives "No device", 1 gives "1 device", and 3 gives "3 devices".
      const std::string who = count == 0   ? "No device"
                              : count == 1 ? "1 device"
                                           : std::to_string(count) + " devices";
      const std::string said = who + " answered the discovery query on " + result.adapter + ".";
      return result.answersNotKept == 0 ? said : said + " " + answersNotKeptText(result.answersNotKept);
    }
    case SegmentProbeOutcome::AdapterNotFound:
      return "No adapter named " + result.adapter + " has an IPv4 address.";
    case SegmentProbeOutcome::AdapterUnread:
      return "The adapters could not be listed: " + result.detail;
    case SegmentProbeOutcome::AdapterBusy:
      return AdapterBusyText(result.adapter, result.adapterId, result.holder);
    case SegmentProbeOutcome::LockFailed:
      return AdapterLockFailedText(result.adapter, result.adapterId, result.detail);
    case SegmentProbeOutcome::QueryFailed:
      return "The discovery query could not be sent on " + result.adapter + ": " + result.detail;
    case SegmentProbeOutcome::Stopped:
      return "The probe on " + result.adapter + " was stopped.";
  }
  // This is reached only when outcome holds a value outside the listed cases.
  return {};
}

}  // namespace netvell::netcheck
