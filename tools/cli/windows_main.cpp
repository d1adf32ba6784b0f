// netvell-cli.exe: the command-line front end of the device link on Windows. The same commands
// as on Linux (main.cpp) over the Windows ports: UTF-16 arguments and UTF-8 inside, the
// console's output in UTF-8, Ctrl+C through the console's control handler
// (windows_stop_on_signals.cpp). Windows has no SIGPIPE and no open-file limit to raise.
#include <windows.h>
#include <io.h>

#include <iostream>
#include <string>
#include <vector>

#include "assign/windows_adapter_locks.h"
#include "commission/windows_history_file.h"
#include "commission/windows_run_context.h"
#include "link/net/windows_text.h"
#include "link/windows_ports.h"
#include "link/xport_manager.h"
#include "tools/cli/cli_commands.h"
#include "tools/cli/windows_standard_output.h"

namespace {

constexpr int kStandardInput = 0;
constexpr int kStandardError = 2;

int runCommandLine(const std::vector<std::string>& arguments) {
  using namespace netvell;
  const cli::ParsedCommandLine parsed = cli::parseCommandLine(arguments);
  // Nothing touches the network before the arguments are known to be good.
  if (const std::optional<int> status = cli::answerOffline(parsed, std::cout, std::cerr)) {
    return *status;
  }
  const LinkPorts link = windowsLinkPorts();
  WindowsAdapterLocks adapterLocks;
  const cli::Terminal terminal{std::cout, std::cerr, kStandardInput, ::_isatty(kStandardInput) != 0};
  commission::WindowsHistoryFile history(commission::historyPath());
  const commission::RunContext context = commission::windowsRunContext();
  return cli::runRequest(parsed.request,
                         {XportManager::instance(), link.tables, link.errorText,
                          windowsReachabilityProbe(), link.clock, terminal, kStandardError,
                          defaultSettingFiles(), adapterLocks, link.sockets,
                          ::_isatty(kStandardError) != 0, history, context});
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  ::SetConsoleOutputCP(CP_UTF8);
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(netvell::utf8FromWide(argv[i]));
  // A closed output is a failed write, not the end of the process: a plan run whose table
  // goes into a reader that stops early still writes every device and keeps its history.
  netvell::cli::OutputBuffer output(netvell::cli::handleWriter(::GetStdHandle(STD_OUTPUT_HANDLE)));
  std::streambuf* const standard = std::cout.rdbuf(&output);
  const int status = runCommandLine(arguments);
  std::cout.flush();
  std::cout.rdbuf(standard);
  return netvell::cli::statusAfterOutput(status, output.failure(), std::cerr);
}
