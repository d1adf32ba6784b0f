/*
 * Sends one discovery query on a named adapter and collects the devices that answer within `wait`.
 * The result's outcome names the step that ended the probe, and segmentProbeText turns that result
 * into a sentence. The probe resolves the adapter through the manager, takes the adapter's lock,
 * sends the query, then pumps the notification queue in short slices until the deadline or a stop.
 * ProbeWindow keeps the queue set as the manager's window for the whole call and, on every return
 * path, closes the sockets before unsetting it.
 */
#include "commission/segment_probe.h"

#include <algorithm>

#include "commission/error_log_line.h"
#include "commission/field_answers.h"

namespace netvell::commission {

namespace {

constexpr int kIpVersion4 = 4;
// How often a waiting probe looks at its stop token.
constexpr std::chrono::milliseconds kStopSlice{20};

// The friendly name the manager finds the adapter by: the asked system name's, else the
// asked name itself (already friendly, or unknown).
std::string friendlyNameOf(InterfaceTables& tables, const std::string& asked) {
  std::vector<AdapterAddresses> listing;
  // The listing is searched only when listAddresses returns 0; a failed listing falls back to the
  // asked name.
  if (tables.listAddresses(ListingFamily::Inet, listing) == 0) {
    const auto found = std::find_if(listing.begin(), listing.end(),
                                    [&](const AdapterAddresses& entry) { return entry.adapterName == asked; });
    if (found != listing.end()) return found->friendlyName;
  }
  return asked;
}

// The manager's window for the probe; the sockets close before the queue is let go.
class ProbeWindow {
 public:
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
  manager.takeErrorLog();  // only what this probe leaves there counts
  manager.closeSockets();
  // The manager is given the friendly name, looked up from the system name where the listing has
  // it.
  manager.setNicFriendlyName(friendlyNameOf(ports.tables, adapter));
  manager.resolveAdapter(kIpVersion4);
  // Any error text left by the resolution means the adapters could not be read, and it goes
  // through errorLogLine into the detail.
  if (const std::string errors = manager.takeErrorLog(); !errors.empty()) {
    result.outcome = SegmentProbeOutcome::AdapterUnread;
    result.detail = errorLogLine(errors);
    return result;
  }
  const NetworkAdapter chosen = manager.getAdapter();
  // An adapter without an IPv4 address counts as not found, and result.adapter still holds the
  // asked name for the message.
  if (chosen.getIpAddress().empty()) {
    result.outcome = SegmentProbeOutcome::AdapterNotFound;
    return result;
  }
  // From here on, result.adapter holds the resolved friendly name, so later messages name the
  // adapter the way the manager does.
  result.adapter = chosen.getFriendlyName();
  result.adapterId = chosen.getAdapterId();

  // The lock is keyed by adapter id, so two names that resolve to the same adapter contend for one
  // lock.
  AdapterLockResult locked = ports.locks.tryLock(result.adapterId);
  if (locked.outcome != AdapterLockOutcome::Taken) {
    // Busy reports the holder; every other outcome that is not Taken becomes LockFailed.
    result.outcome = locked.outcome == AdapterLockOutcome::Busy ? SegmentProbeOutcome::AdapterBusy
                                                                : SegmentProbeOutcome::LockFailed;
    result.detail = locked.detail;
    result.holder = locked.holder;
    return result;
  }
  const int sent = manager.discoverDevices();  // with its 500 ms pause after it
  const std::string errors = manager.takeErrorLog();
  // Anything but exactly one query sent is a failure. When the error log is empty, a fixed detail
  // is used.
  if (sent != 1) {
    result.outcome = SegmentProbeOutcome::QueryFailed;
    result.detail = errors.empty() ? "the socket layer refused it" : errorLogLine(errors);
    return result;
  }
  const auto deadline = std::chrono::steady_clock::now() + wait;
  // Each pass waits kStopSlice or the time left, whichever is smaller, rounded up so no slice is
  // zero; with 45 ms left, the slices are 20, 20 and 5 ms.
  for (auto now = std::chrono::steady_clock::now(); now < deadline && !stop.stop_requested();
       now = std::chrono::steady_clock::now()) {
    ports.queue.dispatchFor(manager, std::min<std::chrono::milliseconds>(
                                         kStopSlice, std::chrono::ceil<std::chrono::milliseconds>(deadline - now)));
  }
  // A stop wins even when it came after the deadline, and no answers are returned.
  if (stop.stop_requested()) {
    result.outcome = SegmentProbeOutcome::Stopped;
    return result;
  }
  // Notifications already queued are dispatched once more, so answers from the last slice count.
  ports.queue.dispatchPending(manager);
  result.outcome = SegmentProbeOutcome::Answered;
  result.answers = eachAnswerOnce(manager.getDevices());
  result.answersNotKept = manager.getAnswersNotKept();
  return result;
}

std::string segmentProbeText(const SegmentProbeResult& result) {
  switch (result.outcome) {
    case SegmentProbeOutcome::Answered: {
      // The count picks the wording: 0 gives "No device", 1 gives "1 device", and more gives the
      // number followed by "devices".
      const std::size_t count = result.answers.size();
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
  // Reached only for a value outside the enum, and gives empty text.
  return {};
}

}  // namespace netvell::commission
