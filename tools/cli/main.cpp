// netvell-cli: the command-line front end of the device link, for terminals and scripts.
#include <unistd.h>

#include <csignal>
#include <iostream>

#include "assign/linux_adapter_locks.h"
#include "commission/linux_history_file.h"
#include "commission/linux_run_context.h"
#include "link/linux_ports.h"
#include "link/net/open_file_limit.h"
#include "link/xport_manager.h"
#include "tools/cli/cli_commands.h"
#include "tools/cli/linux_standard_output.h"

namespace {

int runCommandLine(int argc, char** argv) {
  using namespace netvell;
  const cli::ParsedCommandLine parsed =
      cli::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  // Nothing touches the network before the arguments are known to be good.
  if (const std::optional<int> status = cli::answerOffline(parsed, std::cout, std::cerr)) {
    return *status;
  }
  raiseOpenFileLimit();
  const LinkPorts link = linuxLinkPorts();
  LinuxAdapterLocks adapterLocks;
  const cli::Terminal terminal{std::cout, std::cerr, STDIN_FILENO, ::isatty(STDIN_FILENO) == 1};
  commission::LinuxHistoryFile history(commission::historyPath());
  const commission::RunContext context = commission::linuxRunContext();
  return cli::runRequest(parsed.request,
                         {XportManager::instance(), link.tables, link.errorText,
                          linuxReachabilityProbe(), link.clock, terminal, STDERR_FILENO,
                          defaultSettingFiles(), adapterLocks, link.sockets,
                          ::isatty(STDERR_FILENO) == 1, history, context});
}

}  // namespace

int main(int argc, char** argv) {
  // A closed output is a failed write, not the end of the process: a plan run whose table
  // goes into `head` still writes every device and keeps its history.
  std::signal(SIGPIPE, SIG_IGN);
  netvell::cli::OutputBuffer output(netvell::cli::descriptorWriter(STDOUT_FILENO));
  std::streambuf* const standard = std::cout.rdbuf(&output);
  const int status = runCommandLine(argc, argv);
  std::cout.flush();
  std::cout.rdbuf(standard);
  return netvell::cli::statusAfterOutput(status, output.failure(), std::cerr);
}
