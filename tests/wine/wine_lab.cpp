#include "tests/wine/wine_lab.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "tests/net/support/spawn.h"

namespace netvell::testing {

std::vector<std::string> adapterNamesOf(const std::string& listing) {
  std::vector<std::string> names;
  std::istringstream lines(withUnixLineEnds(listing));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) names.push_back(line.substr(0, line.find(' ')));
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string withUnixLineEnds(std::string text) {
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
    text.erase(at, 1);
  }
  return text;
}

void WineLabTest::SetUp() {
  CliLabTest::SetUp();
  if (IsSkipped() || HasFatalFailure()) return;
  prefix_ = lab().path("wine");
  std::string output;
  ASSERT_EQ(runCommand({NETVELL_WINE_SCRIPTS "/copy_prefix.sh", NETVELL_WINE_TEMPLATE, prefix_}, output, 60000), 0)
      << output;
  // Every wine process started from here on, the server first, finds this prefix.
  ::setenv("WINEPREFIX", prefix_.c_str(), 1);
  ::setenv("WINEDEBUG", "-all", 1);
  ::setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
  beforeFirstWineCommand();
  if (IsSkipped() || HasFatalFailure()) return;

  // The prefix's first wine command, so its server starts in the host namespace; it sends
  // nothing, and shows whose adapters that server answers with.
  serverMayRun_ = true;
  const CliRun listed = runInHost({"wine", NETVELL_WINE_ADAPTERS});
  ASSERT_EQ(listed.status, 0) << listed.err;
  ASSERT_EQ(adapterNamesOf(listed.out),
            (std::vector<std::string>{topology().a.hostInterface, topology().b.hostInterface, "lo"}))
      << "wine's server does not answer from the host namespace; nothing may be sent:\n"
      << listed.out;
}

void WineLabTest::TearDown() {
  if (serverMayRun_) {
    // Ends every wine process of the prefix, then waits (bounded) until its server is gone,
    // all before the namespace it lives in is removed.
    std::string output;
    runCommand({"ip", "netns", "exec", topology().host, "wineserver", "-k"}, output);
    EXPECT_EQ(runCommand({"ip", "netns", "exec", topology().host, "wineserver", "-w"}, output, 30000), 0)
        << output;
  }
  CliLabTest::TearDown();
}

CliRun WineLabTest::runWine(std::vector<std::string> arguments, const std::string& input) {
  arguments.insert(arguments.begin(), {"wine", cliPath()});
  CliRun run = finish(startInHost(std::move(arguments), input));
  run.out = withUnixLineEnds(run.out);
  run.err = withUnixLineEnds(run.err);
  return run;
}

std::string WineLabTest::localAppData() const {
  const std::filesystem::path users = std::filesystem::path(prefix_) / "drive_c" / "users";
  for (const auto& user : std::filesystem::directory_iterator(users)) {
    if (user.path().filename() != "Public") return (user.path() / "AppData" / "Local").string();
  }
  return {};
}

}  // namespace netvell::testing
