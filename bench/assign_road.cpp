// The whole road of a normal-mode assignment: netvell-cli assign, run in the host namespace of
// a test topology against a simulated device, from the program's start to "Settings well
// done!". The progress lines that --verbose prints split it: start to 20 (the program starts
// and reads the form), 20 to 50 (address probe, adapter choice, adapter walk), 50 to the
// success box (the setup worker: its 2001 ms wait and a 500 ms pause after each record, about
// three seconds). Needs root; everything that is sent stays in the namespaces made here.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>

#include "bench/bench_support.h"
#include "tests/net/support/netns_lab.h"

namespace {

using namespace netvell;
using Clock = std::chrono::steady_clock;

constexpr const char* kName = "netvell_bench_assign_road";
constexpr int kRuns = 5;

struct Road {
  double toProgress20 = 0;
  double toProgress50 = 0;
  double toDone = 0;
  bool done = false;
};

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

bool holds(const std::string& text, const char* line) { return text.find(line) != std::string::npos; }

// Starts the program and notes, polling every millisecond, when each mark appears.
Road runOnce(netvell::testing::NetnsLab& lab, const netvell::testing::StandardTopology& net) {
  const netvell::testing::Segment& a = net.a;
  netvell::testing::ProcessSpec launch(
      net.host, {NETVELL_CLI_PATH, "assign", "--model", "Velmar K-3320-11", "--mac",
                 "00-20-4A-12-34-56", "--ip", a.prefix + ".50", "--mask", "255.255.255.0",
                 "--gateway", a.hostAddress, "--adapter", a.hostInterface, "--verbose"});
  launch.workingDirectory = lab.path("work");
  launch.environment = {"XDG_CONFIG_HOME=" + lab.path("config"), "HOME=" + lab.path("work")};
  launch.readyLine = "";
  const Clock::time_point start = Clock::now();
  netvell::testing::LabProcess* cli = lab.start(launch);
  if (cli == nullptr) {
    return {};
  }
  std::optional<Clock::time_point> at20;
  std::optional<Clock::time_point> at50;
  Road road;
  const Clock::time_point giveUp = start + std::chrono::seconds(20);
  while (Clock::now() < giveUp) {
    const std::string progress = cli->errorOutput();
    const Clock::time_point now = Clock::now();
    if (!at20 && holds(progress, "Progress: 20%\n")) at20 = now;
    if (!at50 && holds(progress, "Progress: 50%\n")) at50 = now;
    if (holds(cli->output(), "Settings well done!\n")) {
      road = Road{millisecondsBetween(start, at20.value_or(now)),
                  millisecondsBetween(start, at50.value_or(now)), millisecondsBetween(start, now),
                  true};
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  cli->waitExit(std::chrono::seconds(5));
  if (!road.done) {
    std::fprintf(stderr, "%s: no success box; the program said:\n%s%s", kName, cli->output().c_str(),
                 cli->errorOutput().c_str());
  }
  return road;
}

}  // namespace

int main() {
  netvell::testing::NetnsLab lab;
  netvell::testing::StandardTopology net;
  if (!bench::standardTopologyBuilt(kName, lab, net)) {
    return 1;
  }
  std::filesystem::create_directories(lab.path("work"));
  std::filesystem::create_directories(lab.path("config"));
  // The device keeps its address (records are noted, not applied), so that every run finds
  // it where the first did and its new address free.
  if (lab.start({net.a.ns,
                 {NETVELL_DEVSIM_PATH, "--device", "00:20:4A:12:34:56@" + net.a.segmentAddress,
                  "--ignore-records", "--exit-after", "120000"}}) == nullptr) {
    return 1;
  }

  std::printf("assign road: netvell-cli assign against one simulated device, %d runs (ms from the\n"
              "program's start)\n",
              kRuns);
  std::printf("%-4s %10s %10s %10s %12s\n", "run", "to 20", "to 50", "to done", "50 to done");
  std::vector<double> probeParts;
  std::vector<double> workerParts;
  std::vector<double> totals;
  for (int run = 1; run <= kRuns; ++run) {
    const Road road = runOnce(lab, net);
    if (!road.done) {
      return 1;
    }
    std::printf("%-4d %10.1f %10.1f %10.1f %12.1f\n", run, road.toProgress20, road.toProgress50,
                road.toDone, road.toDone - road.toProgress50);
    std::fflush(stdout);
    probeParts.push_back(road.toProgress50 - road.toProgress20);
    workerParts.push_back(road.toDone - road.toProgress50);
    totals.push_back(road.toDone);
  }
  std::printf("20 to 50 (probe, choice, adapter walk): %s\n",
              bench::summaryText(bench::summarize(probeParts), 1, "ms").c_str());
  std::printf("50 to done (worker; about 3000 ms by design): %s\n",
              bench::summaryText(bench::summarize(workerParts), 1, "ms").c_str());
  std::printf("start to done (whole road): %s\n",
              bench::summaryText(bench::summarize(totals), 1, "ms").c_str());
  return 0;
}
