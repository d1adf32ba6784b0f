#pragma once

#include <optional>
#include <ostream>
#include <vector>

#include "assign/adapter_locks.h"
#include "assign/address_rules.h"
#include "assign/assign_command.h"
#include "commission/history_store.h"
#include "commission/run_context.h"
#include "keyword/setting_file.h"
#include "link/net/clock.h"
#include "link/net/interface_tables.h"
#include "link/net/reachability_probe.h"
#include "link/net/socket_layer.h"
#include "link/net/system_error_text.h"
#include "link/xport_manager.h"
#include "tools/cli/cli_arguments.h"
#include "tools/cli/terminal_boxes.h"

namespace netvell::cli {

// What the commands work with; the program gives the Linux ports and the process-wide
// XportManager, whose owning thread is the one that runs the command.
struct CliPorts {
  XportManager& manager;
  InterfaceTables& tables;
  SystemErrorText& errorText;
  ReachabilityProbe& probe;
  Clock& clock;
  Terminal terminal;
  int promptFd;               // where the keyword prompt goes when the input is a terminal
  SettingFiles keywordFiles;  // where AdvModeKeyword is read from
  AdapterLocks& adapterLocks;  // held by a command from its query to its end
  SocketLayer& sockets;        // the manager's, where a plan's record writer makes its socket
  bool progressLine;           // stderr is a terminal: progress may be drawn there
  commission::HistoryStore& history;  // where written devices are kept, and `history` reads
  const commission::RunContext& context;  // who and when, for the history and the run ids
};

// Help, version and bad arguments, answered without the network: the exit status, or none
// for a request that needs the network.
std::optional<int> answerOffline(const ParsedCommandLine& parsed, std::ostream& out,
                                 std::ostream& err);

// The exit status of `netvell-cli assign`, from how the command ended and how the workers it
// started ended (none when it started none): done only when records were delivered.
int assignExitStatus(AssignEnd end, const std::vector<WorkerEnd>& workerEnds);

// Says each broken rule on `err` with the option of its field ("option --ip: The IP address
// ..."); whether there was any.
bool sayBrokenRules(const std::vector<BrokenRule>& broken, const DeviceAddresses& settings, std::ostream& err);

// Runs a request that needs the network; the exit status.
int runRequest(const Request& request, CliPorts ports);

}  // namespace netvell::cli
