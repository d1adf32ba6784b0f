/*
 * Runs the command-line requests. Help, version and bad arguments are answered without the
 * network, and the rest run against the ports in CliPorts. runRequest first refuses a named
 * adapter that the interface tables answer for and do not list, then picks the handler by the
 * request's variant alternative: adapters, discover and assign are run here, plan, history and
 * doctor elsewhere. Assign checks the address rules and the history before anything is sent, and
 * runs the assign command on a worker while this thread dispatches replies. With --verify it then
 * looks for the device again under a new adapter lock and appends the verification to the history.
 */
#include "tools/cli/cli_commands.h"

#include <chrono>
#include <concepts>

#include "adapters/adapter_question_box.h"
#include "adapters/choose_adapter.h"
#include "commission/history_assignment_log.h"
#include "commission/link_device_field.h"
#include "commission/row_status.h"
#include "commission/run_history.h"
#include "commission/run_id.h"
#include "commission/verification.h"
#include "keyword/advanced_keyword.h"
#include "keyword/keyword_input.h"
#include "link/net/address_text.h"
#include "link/notification_queue.h"
#include "link/query_and_wait.h"
#include "link/terminal_text.h"
#include "tools/cli/adapter_probe.h"
#include "tools/cli/adapter_session.h"
#include "tools/cli/cli_help.h"
#include "tools/cli/cli_output.h"
#include "tools/cli/doctor_command.h"
#include "tools/cli/history_command.h"
#include "tools/cli/joining_worker_launcher.h"
#include "tools/cli/plan_commands.h"
#include "tools/cli/stop_on_signals.h"
#include "tools/cli/terminal_assign_dialog.h"
#include "tools/cli/waiting_adapter_locks.h"

namespace netvell::cli {

namespace {

// Each pass of runAssign's dispatch loop gives this slice to dispatchFor and then asks whether the
// worker still runs, so the slice sets how often that question is asked.
constexpr std::chrono::milliseconds kDispatchSlice{20};

// The friendly name of the adapter a request names; none where it names none. (doctor names
// its adapter by system name or alias, and checks it on its own.)
const std::string* namedAdapter(const Request& request) {
  // The requires-expression is checked per alternative at compile time. Only alternatives whose
  // adapter member is a plain std::string take the first branch: discover, assign and plan make,
  // check and run. DoctorRequest's adapter is an optional, so the concept fails for it. An empty
  // name also gives nullptr, because it means the choice is asked on the terminal and there is no
  // name to look up.
  return std::visit(
      [](const auto& command) -> const std::string* {
        if constexpr (requires { { command.adapter } -> std::same_as<const std::string&>; }) {
          return command.adapter.empty() ? nullptr : &command.adapter;
        }
        return nullptr;
      },
      request);
}

// The system's text for a listing's error code, or the code itself when there is none.
std::string listingErrorText(std::uint32_t code, SystemErrorText& errorText) {
  // describe may have no text for a code; then the number itself is named, so code 5 without a
  // system text reads "error 5".
  return errorText.describe(code).value_or("error " + std::to_string(code));
}

// Why the adapter choice passes the adapter over.
std::string notOfferedReason(const AdapterInfo& info) {
  // The reasons are tried in this order, so an adapter that is both a port and down is reported
  // only as a port; one that is neither falls through to the broadcast reason.
  if (!info.portOf.empty()) return "it is a port of " + info.portOf;
  if (!info.up) return "it is down";
  return "it cannot send broadcasts";
}

int runAdapters(const AdaptersRequest& request, CliPorts& ports) {
  // Both listings are taken before either result is judged. A failed adapter listing ends the
  // command as failed, but a failed or empty address listing is only reported, and rows are still
  // built and printed from what was listed.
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
  // Adapters that cannot carry the discovery query are dropped, each with its reason on stderr, so
  // the printed list holds only what the adapter choice would offer.
  std::erase_if(info, [&](const AdapterInfo& adapter) {
    if (carriesQuery(adapter)) return false;
    err << "netvell-cli: "
        << terminalText(adapter.adapterName + " is not offered: " + notOfferedReason(adapter)) << "\n";
    return true;
  });
  const std::vector<AdapterRow> rows = adapterRows(addresses, info);
  ports.terminal.out << (request.json ? adaptersJson(rows) : adaptersText(rows)) << std::flush;
  // An empty list still exits done, because the listing itself worked; the note only warns that
  // the choice will have nothing to offer.
  if (rows.empty()) {
    err << "netvell-cli: no adapter can carry the discovery query; the adapter choice will "
           "find none\n";
  }
  return kExitDone;
}

int runDiscover(const DiscoverRequest& request, CliPorts& ports) {
  std::ostream& err = ports.terminal.err;
  std::string adapter = request.adapter;
  // The boxes get false here, where assign passes --yes, so no question is answered Yes on the
  // user's behalf. A negative index means nothing was confirmed; otherwise it indexes the
  // candidates that ChooseAdapter filled.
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

  // The window is opened before the lock is taken and the query is sent, and both stay in scope
  // until return, so queryAndWait reads answers from this window's queue while the lock object
  // still exists.
  QueueWindow window(ports.manager);
  const std::optional<AdapterLock> lock =
      takeAdapter(ports.manager, adapter, ports.adapterLocks, ports.clock, err);
  if (!lock) return kExitFailed;
  const QueryAnswers answered = queryAndWait(ports.manager, window.queue(), ports.clock,
                                             {std::chrono::milliseconds(request.waitMs), WaitFrom::Pause});
  // Any outcome but Answered means the query did not go out; its error log is printed before the
  // summary line.
  if (answered.outcome != QueryOutcome::Answered) {
    sayErrorLog(answered.errorLog, err);
    err << "netvell-cli: the discovery query could not be sent on " << terminalText(adapter) << "\n";
    return kExitFailed;
  }

  // Repeated answers are folded into one entry per device, as the discover help promises for a
  // device that answers twice from one address.
  const std::vector<DeviceEntry> devices = eachAnswerOnce(answered.answers);
  ports.terminal.out << (request.json ? devicesJson(adapter, devices) : devicesText(devices))
                     << std::flush;
  // The empty-result note goes with the text output only, since an empty JSON device list says it
  // already; either way the exit is done, because the query went out.
  if (!request.json && devices.empty()) err << "netvell-cli: no device answered\n";
  // Answers that were not kept are reported but do not change the exit status.
  if (answered.answersNotKept > 0) {
    err << "netvell-cli: " << answersNotKeptText(answered.answersNotKept) << "\n";
  }
  return kExitDone;
}

// Asks for the keyword and checks it; false after saying why Advanced Mode stays off.
bool enterAdvancedMode(CliPorts& ports, MessageBoxes& boxes) {
  // There are three gates, in order: a keyword setting that could not be loaded, a keyword that
  // could not be read, and a keyword that does not match. Each returns false after saying why, and
  // runAssign then exits failed.
  std::ostream& err = ports.terminal.err;
  const AdvancedKeyword setting = AdvancedKeyword::loadFrom(ports.keywordFiles);
  if (!setting.problem().empty()) {
    // Not a wrong keyword: nothing typed could open it, so nothing is asked.
    err << "netvell-cli: " << terminalText(setting.problem()) << "\n";
    return false;
  }
  std::string keyword;
  // NoInput is said apart from TooLong and Failed, so a script that gave no input line learns that
  // the keyword was missing rather than unreadable.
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
    // A wrong keyword goes through the message boxes as a warning rather than straight to stderr.
    boxes.show("password not correct!", BoxType::Warning);
    return false;
  }
  return true;
}

// After "Settings well done!": looks for the device at its new address, on the adapter the
// run used, holding its lock again, and says what it found; the verification's status. The
// first SIGINT, SIGTERM or SIGHUP stops it: the device was written and its line is kept.
commission::RowStatus verifyAssignment(const AssignRequest& request, const MacId& mac, CliPorts& ports,
                                       QueueWindow& window) {
  std::ostream& err = ports.terminal.err;
  // The adapter is the one the manager used for the assignment, and its lock is taken again. When
  // another program holds it, the device counts as written but not verified, and the holder is
  // named when known.
  const NetworkAdapter adapter = ports.manager.getAdapter();
  WaitingAdapterLocks locks(ports.adapterLocks, ports.clock, err);
  const AdapterLockResult locked = locks.tryLock(adapter.getAdapterId());
  if (locked.outcome != AdapterLockOutcome::Taken) {
    err << "netvell-cli: not verified: the adapter " << terminalText(adapter.getFriendlyName())
        << " is in use by another program"
        << (locked.holder ? " (" + terminalText(lockHolderText(*locked.holder)) + ")" : "") << "\n";
    return commission::RowStatus::Written;
  }
  // The old address is the manager's target address turned to host order, the same order as
  // Address values; the new one is the value given with --ip.
  const commission::Move move{mac, toHostOrder(inetAddr(ports.manager.getTargetAddress())), request.ip.value};
  commission::LinkDeviceField field({ports.manager, window.queue(), ports.sockets, ports.probe,
                                      ports.errorText, ports.clock});
  // StopOnSignals ties the signals to this source for the rest of the function, and verifyMoves
  // gets its token.
  std::stop_source stopping;
  const StopOnSignals signals(stopping);
  // One move is looked for during at most --verify seconds, about once a second. verifyMoves
  // returns one outcome per move, so element 0 is this device's. The dereference relies on
  // runAssign calling this only when verifySeconds holds a value.
  const commission::RowOutcome outcome = commission::verifyMoves(
      field, ports.clock, {move}, {std::chrono::seconds(*request.verifySeconds), std::chrono::seconds(1)},
      stopping.get_token())[0];
  // A stop is reported this way only while the row is still Written; a device confirmed or seen
  // elsewhere before the stop gets the normal report below.
  if (stopping.stop_requested() && outcome.status == commission::RowStatus::Written) {
    err << "netvell-cli: the verification was stopped; the device was written and the history keeps its line\n";
    return outcome.status;
  }
  switch (outcome.status) {
    case commission::RowStatus::Confirmed:
      ports.terminal.out << "confirmed: the device answers from " << request.ip.text << "\n";
      break;
    case commission::RowStatus::StillAtOldAddress:
      err << "netvell-cli: still at old address: " << outcome.detail << "\n";
      break;
    case commission::RowStatus::NotSeen:
      err << "netvell-cli: not seen: " << outcome.detail << "\n";
      break;
    default:
      err << "netvell-cli: " << outcome.detail << "\n";
      break;
  }
  return outcome.status;
}

int runAssign(const AssignRequest& request, CliPorts& ports) {
  std::ostream& err = ports.terminal.err;
  // Before the keyword is asked for and before anything is probed or sent.
  const DeviceAddresses settings{request.ip.value, request.mask.value, request.gateway.value};
  if (sayBrokenRules(brokenRules(settings), settings, err)) return kExitBadArguments;
  // Every device written gets its line: a history that cannot take one stops the command
  // before anything is sent.
  if (const std::optional<std::string> problem = ports.history.checkWritable()) {
    err << "netvell-cli: the history cannot be written, so nothing is sent: " << *problem << "\n";
    return kExitFailed;
  }
  // --yes goes to the boxes, so every question during the assignment is answered Yes.
  TerminalMessageBoxes boxes(ports.terminal, request.yes);
  TerminalProgress progress(err, request.verbose);
  SharedValues shared;
  if (request.advanced) {
    if (!enterAdvancedMode(ports, boxes)) return kExitFailed;
    shared.advancedMode = true;
  }
  shared.xportManager = &ports.manager;
  shared.progressBar = &progress;
  TerminalLookupWarnings warnings(err);
  shared.lookupWarnings = &warnings;
  // The line goes out when the assignment ends; a verification adds its own line after it.
  const bool verifying = request.verifySeconds.has_value() && !request.advanced;
  const std::string run = commission::newRunId(ports.context);
  commission::HistoryAssignmentLog history(ports.history, ports.context, "netvell-cli", boxes, run, verifying);
  shared.assignmentLog = &history;

  QueueWindow window(ports.manager);
  AdapterQuestionBox question(boxes);
  TerminalAssignDialog dialog(request, {ports.tables, ports.errorText, boxes, question}, progress,
                              err);
  JoiningWorkerLauncher launcher({shared, boxes, ports.clock});
  WaitingAdapterLocks locks(ports.adapterLocks, ports.clock, err);
  AdapterProbe probe(ports.probe, probeAdapterNamed(ports.tables, request.adapter));
  // RunAssignCommand may return while a worker it launched still runs. Join only after the loop:
  // the worker waits for replies that only this thread's dispatching delivers.
  const AssignEnd end = RunAssignCommand({dialog, boxes, probe, launcher, shared, locks});
  // The replies enter the device table here, on the thread that owns it, while the worker
  // waits for them.
  while (launcher.running()) window.dispatchFor(kDispatchSlice);
  launcher.join();

  // These two ends sent nothing; both reach failed through assignExitStatus.
  if (end == AssignEnd::NoAdapterChosen) {
    err << "netvell-cli: no network adapter was confirmed; nothing was sent\n";
  } else if (end == AssignEnd::AdvancedDeclined) {
    err << "netvell-cli: not confirmed; nothing was sent\n";
  }
  const int status = assignExitStatus(end, launcher.workerEnds());
  // Verification follows only an assignment that ended done; any other status is returned as it
  // is.
  if (status != kExitDone || !verifying) return status;
  MacId mac{};
  // The MAC-ID is rebuilt from the octet texts typed with --mac, one octet for each index below
  // kMacLength.
  for (std::size_t i = 0; i < kMacLength; ++i) mac[i] = ParseMacOctet(request.macOctets[i]);
  const commission::RowStatus verified = verifyAssignment(request, mac, ports, window);
  // A history that cannot take the verification line only gives a warning; the exit status still
  // follows the verification.
  if (const auto problem = ports.history.appendVerifications(
          {commission::historyVerificationNow(ports.context, run, mac, commission::verificationWord(verified))})) {
    boxes.show("The history could not be written: " + *problem, BoxType::Warning);
  }
  // Only Confirmed gives done. A verification that was stopped, found the adapter locked, or did
  // not see the device at its new address gives failed, though the device was written.
  return verified == commission::RowStatus::Confirmed ? kExitDone : kExitFailed;
}

}  // namespace

// The option comes from the rule's field, with --gateway for the Gateway case; a rule on the Mask
// field prints "option --mask: " and brokenRuleText's sentence. Returns true when anything was
// printed.
bool sayBrokenRules(const std::vector<BrokenRule>& broken, const DeviceAddresses& settings, std::ostream& err) {
  for (const BrokenRule& rule : broken) {
    const char* option = "--gateway";
    switch (rule.field) {
      case AddressField::Ip: option = "--ip"; break;
      case AddressField::FirstIp: option = "--first-ip"; break;
      case AddressField::Mask: option = "--mask"; break;
      case AddressField::Gateway: break;
    }
    err << "netvell-cli: option " << option << ": " << brokenRuleText(rule, settings) << "\n";
  }
  return !broken.empty();
}

// Unusable addresses are bad arguments, and Advanced Mode is done once sent. Otherwise exactly one
// worker must have ended Delivered: {Delivered} gives done, while {}, {Delivered, Delivered} or
// any other ending gives failed.
int assignExitStatus(AssignEnd end, const std::vector<WorkerEnd>& workerEnds) {
  if (end == AssignEnd::UnusableAddresses) return kExitBadArguments;
  const bool delivered =
      end == AssignEnd::AdvancedSent ||
      (end == AssignEnd::HandedOver && workerEnds == std::vector{WorkerEnd::Delivered});
  return delivered ? kExitDone : kExitFailed;
}

std::optional<int> answerOffline(const ParsedCommandLine& parsed, std::ostream& out,
                                 std::ostream& err) {
  // Errors are checked before the request kind. A help request carrying an error picks the usage
  // and the "TOPIC --help" hint by its topic; any other request's error gets the general usage and
  // the plain "--help" hint.
  if (!parsed.error.empty()) {
    const auto* help = std::get_if<HelpRequest>(&parsed.request);
    // The error may quote a word of the command line as it was given.
    err << "netvell-cli: " << terminalLines(parsed.error) << "\n" << usageText(help ? help->topic : "")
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

// The ports are taken by value, but their members are references to the shared manager, tables and
// stores, so every handler works on the same objects.
int runRequest(const Request& request, CliPorts ports) {
  if (const std::string* adapter = namedAdapter(request)) {
    // adapterListed gives no value when the listing cannot tell; then the command runs anyway.
    // Only a listing that answers and lacks the name stops here, with bad arguments, before any
    // handler starts.
    const std::optional<bool> listed = adapterListed(ports.tables, *adapter);
    if (listed && !*listed) {
      ports.terminal.err << "netvell-cli: no network adapter named " << terminalText(*adapter) << "\n";
      return kExitBadArguments;
    }
  }
  if (const auto* adapters = std::get_if<AdaptersRequest>(&request)) {
    return runAdapters(*adapters, ports);
  }
  if (const auto* discover = std::get_if<DiscoverRequest>(&request)) {
    return runDiscover(*discover, ports);
  }
  if (const auto* assign = std::get_if<AssignRequest>(&request)) {
    return runAssign(*assign, ports);
  }
  if (const auto* make = std::get_if<PlanMakeRequest>(&request)) return runPlanMake(*make, ports);
  if (const auto* check = std::get_if<PlanCheckRequest>(&request)) return runPlanCheck(*check, ports);
  if (const auto* run = std::get_if<PlanRunRequest>(&request)) return runPlanRun(*run, ports);
  if (const auto* fromReport = std::get_if<PlanFromReportRequest>(&request)) {
    return runPlanFromReport(*fromReport, ports.terminal.out, ports.terminal.err);
  }
  if (const auto* history = std::get_if<HistoryRequest>(&request)) {
    return runHistory(*history, ports.history, ports.terminal.out, ports.terminal.err);
  }
  if (const auto* doctor = std::get_if<DoctorRequest>(&request)) return runDoctor(*doctor, ports);
  // Help and version requests have no handler here and end as bad arguments; answerOffline answers
  // them.
  return kExitBadArguments;
}

}  // namespace netvell::cli
