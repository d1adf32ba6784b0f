#include "tools/cli/cli_commands.h"

#include <chrono>

#include "adapters/adapter_question_box.h"
#include "adapters/choose_adapter.h"
#include "commission/history_assignment_log.h"
#include "keyword/advanced_keyword.h"
#include "keyword/keyword_input.h"
#include "link/notification_queue.h"
#include "tools/cli/cli_help.h"
#include "tools/cli/cli_output.h"
#include "tools/cli/joining_worker_launcher.h"
#include "tools/cli/terminal_assign_dialog.h"
#include "tools/cli/waiting_adapter_locks.h"

namespace netvell::cli {

namespace {

constexpr int kIpVersion4 = 4;
constexpr std::chrono::milliseconds kDispatchSlice{20};

// The manager's notification window for one command: the queue this thread dispatches.
// Closing the sockets at the end stops the notifications before the queue goes away.
class QueueWindow {
 public:
  explicit QueueWindow(XportManager& manager) : manager_(manager) { manager_.setWindow(&queue_); }
  ~QueueWindow() {
    manager_.closeSockets();
    manager_.setWindow(nullptr);
  }
  QueueWindow(const QueueWindow&) = delete;
  QueueWindow& operator=(const QueueWindow&) = delete;

  void dispatchFor(std::chrono::milliseconds duration) { queue_.dispatchFor(manager_, duration); }

 private:
  XportManager& manager_;
  NotificationQueue queue_;
};

// Says what the error log holds, if anything; whether it held something.
bool reportErrorLog(XportManager& manager, std::ostream& err) {
  const std::string errors = manager.takeErrorLog();
  if (errors.empty()) return false;
  err << errors;
  if (errors.back() != '\n') err << '\n';
  return true;
}

// The system's text for a listing's error code, or the code itself when there is none.
std::string listingErrorText(std::uint32_t code, SystemErrorText& errorText) {
  return errorText.describe(code).value_or("error " + std::to_string(code));
}

// Why the adapter choice passes the adapter over.
std::string notOfferedReason(const AdapterInfo& info) {
  if (!info.portOf.empty()) return "it is a port of " + info.portOf;
  if (!info.up) return "it is down";
  return "it cannot send broadcasts";
}

int runAdapters(const AdaptersRequest& request, CliPorts& ports) {
  std::vector<AdapterAddresses> addresses;
  const std::uint32_t addressResult = ports.tables.listAddresses(ListingFamily::Inet, addresses);
  std::vector<AdapterInfo> info;
  const std::uint32_t infoResult = ports.tables.listInfo(info);
  std::ostream& err = ports.terminal.err;
  if (infoResult == kListingNoData) {
    err << "netvell-cli: there is no network adapter besides loopback\n";
    return kExitFailed;
  }
  if (infoResult != 0) {
    err << "netvell-cli: the adapters cannot be listed: "
        << listingErrorText(infoResult, ports.errorText) << "\n";
    return kExitFailed;
  }
  if (addressResult == kListingNoData) {
    err << "netvell-cli: no network adapter has an IPv4 address\n";
  } else if (addressResult != 0) {
    err << "netvell-cli: the adapters' IPv4 addresses cannot be listed: "
        << listingErrorText(addressResult, ports.errorText) << "\n";
  }
  std::erase_if(info, [&](const AdapterInfo& adapter) {
    if (carriesQuery(adapter)) return false;
    err << "netvell-cli: " << adapter.adapterName << " is not offered: " << notOfferedReason(adapter)
        << "\n";
    return true;
  });
  const std::vector<AdapterRow> rows = adapterRows(addresses, info);
  ports.terminal.out << (request.json ? adaptersJson(rows) : adaptersText(rows)) << std::flush;
  if (rows.empty()) {
    err << "netvell-cli: no adapter can carry the discovery query; the adapter choice will "
           "find none\n";
  }
  return kExitDone;
}

int runDiscover(const DiscoverRequest& request, CliPorts& ports) {
  std::ostream& err = ports.terminal.err;
  std::string adapter = request.adapter;
  if (adapter.empty()) {
    TerminalMessageBoxes boxes(ports.terminal, false);
    AdapterQuestionBox question(boxes);
    std::vector<AdapterCandidate> candidates;
    const int index = ChooseAdapter(candidates, {ports.tables, ports.errorText, boxes, question});
    if (index < 0) {
      err << "netvell-cli: no network adapter was confirmed\n";
      return kExitFailed;
    }
    adapter = candidates[static_cast<std::size_t>(index)].friendlyName;
  }

  QueueWindow window(ports.manager);
  // As the Assign command starts: fresh sockets, and an error log that holds only what this
  // command leaves in it (not, say, the missing configuration file of the start).
  ports.manager.closeSockets();
  ports.manager.setNicFriendlyName(adapter);
  ports.manager.resolveAdapter(kIpVersion4);
  if (reportErrorLog(ports.manager, err)) return kExitFailed;
  if (ports.manager.getAdapter().getIpAddress().empty()) {
    err << "netvell-cli: no adapter named '" << adapter
        << "' has an IPv4 address (see: netvell-cli adapters)\n";
    return kExitFailed;
  }
  // Another run on this adapter would lose its replies to our socket, and we ours to it.
  const NetworkAdapter chosen = ports.manager.getAdapter();
  WaitingAdapterLocks locks(ports.adapterLocks, ports.clock, err);
  const AdapterLockResult locked = locks.tryLock(chosen.getAdapterId());
  if (locked.outcome != AdapterLockOutcome::Taken) {
    err << "netvell-cli: "
        << (locked.outcome == AdapterLockOutcome::Busy
                ? AdapterBusyText(chosen.getFriendlyName(), chosen.getAdapterId())
                : AdapterLockFailedText(chosen.getFriendlyName(), chosen.getAdapterId(),
                                        locked.detail))
        << "\n";
    return kExitFailed;
  }
  const int sent = ports.manager.discoverDevices();
  if (reportErrorLog(ports.manager, err) || sent != 1) {
    err << "netvell-cli: the discovery query could not be sent on " << adapter << "\n";
    return kExitFailed;
  }
  window.dispatchFor(std::chrono::milliseconds(request.waitMs));

  const std::vector<DeviceEntry> devices = answeredDevices(ports.manager.getDevices());
  ports.terminal.out << (request.json ? devicesJson(adapter, devices) : devicesText(devices))
                     << std::flush;
  if (!request.json && devices.empty()) err << "netvell-cli: no device answered\n";
  return kExitDone;
}

// Asks for the keyword and checks it; false after saying why Advanced Mode stays off.
bool enterAdvancedMode(CliPorts& ports, MessageBoxes& boxes) {
  std::ostream& err = ports.terminal.err;
  const AdvancedKeyword setting = AdvancedKeyword::loadFrom(ports.keywordFiles);
  if (!setting.problem().empty()) {
    // Not a wrong keyword: nothing typed could open it, so nothing is asked.
    err << "netvell-cli: " << setting.problem() << "\n";
    return false;
  }
  std::string keyword;
  switch (readKeyword(ports.terminal.inputFd, "Advanced Mode keyword: ", keyword,
                      ports.promptFd)) {
    case KeywordInput::Read:
      break;
    case KeywordInput::NoInput:
      err << "netvell-cli: Advanced Mode needs the keyword, and none was given\n";
      return false;
    case KeywordInput::TooLong:
    case KeywordInput::Failed:
      err << "netvell-cli: the keyword could not be read\n";
      return false;
  }
  if (!setting.matches(keyword)) {
    boxes.show("password not correct!", BoxType::Warning);
    return false;
  }
  return true;
}

int runAssign(const AssignRequest& request, CliPorts& ports) {
  std::ostream& err = ports.terminal.err;
  TerminalMessageBoxes boxes(ports.terminal, request.yes);
  TerminalProgress progress(err, request.verbose);
  SharedValues shared;
  if (request.advanced) {
    if (!enterAdvancedMode(ports, boxes)) return kExitFailed;
    shared.advancedMode = true;
  }
  shared.xportManager = &ports.manager;
  shared.progressBar = &progress;
  commission::HistoryAssignmentLog history(commission::historyPath(), "netvell-cli", boxes);
  shared.assignmentLog = &history;

  QueueWindow window(ports.manager);
  AdapterQuestionBox question(boxes);
  TerminalAssignDialog dialog(request, {ports.tables, ports.errorText, boxes, question}, progress,
                              err);
  JoiningWorkerLauncher launcher({shared, boxes, ports.clock});
  WaitingAdapterLocks locks(ports.adapterLocks, ports.clock, err);
  const AssignEnd end = RunAssignCommand({dialog, boxes, ports.probe, launcher, shared, locks});
  // The replies enter the device table here, on the thread that owns it, while the worker
  // waits for them.
  while (launcher.running()) window.dispatchFor(kDispatchSlice);
  launcher.join();

  if (end == AssignEnd::NoAdapterChosen) {
    err << "netvell-cli: no network adapter was confirmed; nothing was sent\n";
  } else if (end == AssignEnd::AdvancedDeclined) {
    err << "netvell-cli: not confirmed; nothing was sent\n";
  }
  return assignExitStatus(end, launcher.workerEnds());
}

}  // namespace

int assignExitStatus(AssignEnd end, const std::vector<WorkerEnd>& workerEnds) {
  const bool delivered =
      end == AssignEnd::AdvancedSent ||
      (end == AssignEnd::HandedOver && workerEnds == std::vector{WorkerEnd::Delivered});
  return delivered ? kExitDone : kExitFailed;
}

std::optional<int> answerOffline(const ParsedCommandLine& parsed, std::ostream& out,
                                 std::ostream& err) {
  if (!parsed.error.empty()) {
    const auto* help = std::get_if<HelpRequest>(&parsed.request);
    err << "netvell-cli: " << parsed.error << "\n" << usageText(help ? help->topic : "")
        << "Try 'netvell-cli " << (help && !help->topic.empty() ? help->topic + " " : "")
        << "--help' for more.\n";
    return kExitBadArguments;
  }
  if (const auto* help = std::get_if<HelpRequest>(&parsed.request)) {
    out << helpText(help->topic);
    return kExitDone;
  }
  if (std::holds_alternative<VersionRequest>(parsed.request)) {
    out << "netvell-cli " << NETVELL_VERSION << "\n";
    return kExitDone;
  }
  return std::nullopt;
}

int runRequest(const Request& request, CliPorts ports) {
  if (const auto* adapters = std::get_if<AdaptersRequest>(&request)) {
    return runAdapters(*adapters, ports);
  }
  if (const auto* discover = std::get_if<DiscoverRequest>(&request)) {
    return runDiscover(*discover, ports);
  }
  if (const auto* assign = std::get_if<AssignRequest>(&request)) {
    return runAssign(*assign, ports);
  }
  return kExitBadArguments;
}

}  // namespace netvell::cli
