#pragma once

// netvell-cli.exe over a real network: the Windows program runs under wine in the host
// namespace of the standard topology (see cli_lab.h), simulated devices in the segment
// namespaces, as the Linux program's network tests run.
//
// Wine's server owns the sockets and answers the adapter queries, so it must live in the host
// namespace: each test gets its own prefix, a copy of the run's template, whose first wine
// command is started there; the server is ended before the namespaces go. Before the test body
// sends anything, the adapters wine reports must be exactly the host namespace's.
#include <string>
#include <vector>

#include "tests/net/cli/cli_lab.h"

namespace netvell::testing {

class WineLabTest : public CliLabTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs netvell-cli.exe (NETVELL_CLI) under wine in the host namespace, to its end; line
  // ends as on Linux (the console's CRLF becomes LF).
  CliRun runWine(std::vector<std::string> arguments, const std::string& input = "");

  // The prefix's %LOCALAPPDATA% as a path of this machine.
  std::string localAppData() const;

  // Runs in SetUp once the namespaces and the prefix are there, before the prefix's first wine
  // command: what the server and its desktop must find in the environment is set here.
  virtual void beforeFirstWineCommand() {}

 private:
  std::string prefix_;
  bool serverMayRun_ = false;
};

// The friendly names in netvell-wine-adapters.exe's output (one adapter a line: its name,
// then its addresses), sorted.
std::vector<std::string> adapterNamesOf(const std::string& listing);

// `text` with every CR before an LF taken out.
std::string withUnixLineEnds(std::string text);

}  // namespace netvell::testing
