// netvell-cli itself, its standard output a pipe whose reader goes away: the output ends, the
// command does not, and the exit status says the output was cut. Needs no network.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "tests/unit/keyword/temp_folder.h"

namespace netvell::cli {
namespace {

using netvell::testing::TempFolder;

struct CutRun {
  bool killedBySignal = false;
  int status = -1;
  std::string out;  // what was read before the reader went away
  std::string err;
};

std::string readUpTo(int fd, std::size_t most) {
  std::string text;
  char buffer[4096];
  while (text.size() < most) {
    const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, most - text.size()));
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

// Runs the program, reads at most `read` bytes of its output, closes the pipe, and waits.
CutRun runReadingOnly(std::vector<std::string> arguments, std::size_t read) {
  int out[2];
  int err[2];
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return {};
  arguments.insert(arguments.begin(), NETVELL_CLI_PATH);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  // A reader that reads nothing is gone before the program starts: closed after the fork, a
  // busy machine could let the program's first words fit into the pipe before the close.
  const bool readsNothing = read == 0;
  if (readsNothing) ::close(out[0]);
  const pid_t child = ::fork();
  if (child == 0) {
    // As a shell starts it, whatever this test's runner did with the signal.
    std::signal(SIGPIPE, SIG_DFL);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  CutRun run;
  if (!readsNothing) {
    run.out = readUpTo(out[0], read);
    ::close(out[0]);
  }
  run.err = readUpTo(err[0], std::numeric_limits<std::size_t>::max());
  ::close(err[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  run.killedBySignal = WIFSIGNALED(status);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

constexpr const char* kCutLine =
    "netvell-cli: the output was cut short: standard output could not be written (its reader closed it before "
    "the end)\n";

TEST(ClosedOutputTest, AnOutputClosedBeforeTheFirstWordFailsTheCommandWithoutKillingIt) {
  const CutRun run = runReadingOnly({"help"}, 0);
  EXPECT_FALSE(run.killedBySignal);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, kCutLine);
}

TEST(ClosedOutputTest, AReaderThatStopsEarlyEndsTheOutputAndTheCommandRunsToItsEnd) {
  // A report of 3,000 rows: far more than a pipe holds, so the program is still writing.
  TempFolder folder;
  std::string report = R"({"adapter": "eth1", "rows": [)";
  std::string lastRow;
  for (int row = 0; row < 3000; ++row) {
    char mac[18];
    std::snprintf(mac, sizeof mac, "00-20-4A-00-%02X-%02X", row / 256, row % 256);
    const std::string ip = "10.1." + std::to_string(row / 250) + "." + std::to_string(row % 250 + 1);
    report += std::string(row == 0 ? "" : ", ") + R"({"line": )" + std::to_string(row + 2) +
              R"(, "label": "door", "model": "Velmar K-3320-11", "mac": ")" + mac + R"(", "ip": ")" + ip +
              R"(", "mask": "255.255.0.0", "gateway": "0.0.0.0"})";
    lastRow = std::string("door,Velmar K-3320-11,") + mac + "," + ip + ",255.255.0.0,0.0.0.0\n";
  }
  folder.write("report.json", report + "]}");

  const CutRun cut = runReadingOnly({"plan", "from-report", folder.path("report.json")}, 4096);
  EXPECT_FALSE(cut.killedBySignal);
  EXPECT_EQ(cut.status, 1);
  EXPECT_EQ(cut.err, kCutLine);
  EXPECT_EQ(cut.out.rfind("label,model,mac,ip,mask,gateway\n", 0), 0u);

  // Read to its end, the same output is whole.
  const CutRun whole = runReadingOnly({"plan", "from-report", folder.path("report.json")},
                                      std::numeric_limits<std::size_t>::max());
  EXPECT_EQ(whole.status, 0) << whole.err;
  EXPECT_EQ(whole.err, "");
  EXPECT_EQ(whole.out.size(), whole.out.find(lastRow) + lastRow.size());
  EXPECT_EQ(std::count(whole.out.begin(), whole.out.end(), '\n'), 3001);
}

}  // namespace
}  // namespace netvell::cli
