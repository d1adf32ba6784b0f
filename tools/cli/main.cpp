// netvell-cli: the command-line front end of the device link, for terminals and scripts.
#include <unistd.h>

#include <iostream>

#include "assign/linux_adapter_locks.h"
#include "link/linux_ports.h"
#include "link/xport_manager.h"
#include "tools/cli/cli_commands.h"

int main(int argc, char** argv) {
  using namespace netvell;
  const cli::ParsedCommandLine parsed =
      cli::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  // Nothing touches the network before the arguments are known to be good.
  if (const std::optional<int> status = cli::answerOffline(parsed, std::cout, std::cerr)) {
    return *status;
  }
  const LinkPorts link = linuxLinkPorts();
  LinuxAdapterLocks adapterLocks;
  const cli::Terminal terminal{std::cout, std::cerr, STDIN_FILENO, ::isatty(STDIN_FILENO) == 1};
  return cli::runRequest(parsed.request,
                         {XportManager::instance(), link.tables, link.errorText,
                          linuxReachabilityProbe(), link.clock, terminal, STDERR_FILENO,
                          defaultSettingFiles(), adapterLocks, link.sockets,
                          ::isatty(STDERR_FILENO) == 1});
}
