// A plan run against many devices beside the single-device road, in one run of the benchmark.
//
// A host namespace with one adapter (10.80.0.1/16) to a segment namespace where one simulator
// stands for N devices at consecutive addresses from 10.80.4.0, each restarting 1.5 s after
// its records at its planned address from 10.80.8.0. `netvell-cli plan run --json --yes`
// runs from its start to its end (every row confirmed, or the verification bound), for N =
// 200 and N = 1000 (a fresh segment each). Beside it, `netvell-cli assign` sets up one device
// of its own three times; its median times N is what the single road would take for the plan.
// Needs root; everything that is sent stays in the namespaces made here.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/bench_support.h"
#include "tests/net/support/netns_lab.h"

namespace {

using Clock = std::chrono::steady_clock;
using netvell::testing::LabProcess;
using netvell::testing::NetnsLab;
using netvell::testing::ProcessSpec;

constexpr const char* kName = "netvell_bench_plan_run";
constexpr const char* kModel = "Velmar K-3320-11";
constexpr const char* kAdapter = "lab-p";
constexpr int kSingleRuns = 3;

struct Segment {
  std::string host;
  std::string devices;
};

// The n-th address counting up from 10.80.<third>.0.
std::string addressFrom(int third, int n) {
  return "10.80." + std::to_string(third + n / 256) + "." + std::to_string(n % 256);
}

std::string macOf(int n) {
  char text[18];
  std::snprintf(text, sizeof text, "02-00-00-00-%02X-%02X", (n >> 8) & 0xFF, n & 0xFF);
  return text;
}

bool buildSegment(NetnsLab& lab, Segment& segment) {
  segment.host = lab.addNamespace("host");
  segment.devices = lab.addNamespace("field");
  return !segment.host.empty() && !segment.devices.empty() &&
         lab.addVeth(segment.host, kAdapter, segment.devices, "uplink") &&
         lab.addAddress(segment.host, kAdapter, "10.80.0.1/16") &&
         lab.addAddress(segment.devices, "uplink", "10.80.0.2/16");
}

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

ProcessSpec cli(const NetnsLab& lab, const Segment& segment, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), NETVELL_CLI_PATH);
  ProcessSpec spec(segment.host, std::move(arguments));
  spec.workingDirectory = lab.path("work");
  spec.environment = {"XDG_CONFIG_HOME=" + lab.path("config"), "XDG_STATE_HOME=" + lab.path("state"),
                      "HOME=" + lab.path("work")};
  spec.readyLine = "";
  return spec;
}

struct PlanFigures {
  bool ran = false;
  double seconds = 0;
  std::map<std::string, int> statuses;
};

PlanFigures runPlan(int devices) {
  NetnsLab lab;
  Segment segment;
  if (!buildSegment(lab, segment)) return {};
  for (const char* folder : {"work", "config", "state"}) std::filesystem::create_directories(lab.path(folder));
  ProcessSpec simulator(segment.devices,
                        {NETVELL_DEVSIM_PATH, "--device-range", "02:00:00:00:00:00@" + addressFrom(4, 0),
                         std::to_string(devices), "--exit-after", "300000"});
  simulator.readyTimeout = std::chrono::seconds(60);
  if (lab.start(simulator) == nullptr) return {};

  std::ofstream plan(lab.path("plan.csv"));
  plan << "label,model,mac,ip,mask,gateway\n";
  for (int n = 0; n < devices; ++n) {
    plan << "device " << n << "," << kModel << "," << macOf(n) << "," << addressFrom(8, n)
         << ",255.255.0.0,10.80.0.1\n";
  }
  plan.close();

  const Clock::time_point start = Clock::now();
  LabProcess* run = lab.start(cli(lab, segment, {"plan", "run", lab.path("plan.csv"), "--adapter", kAdapter,
                                                 "--verify", "30", "--json", "--yes"}));
  if (run == nullptr) return {};
  run->waitExit(std::chrono::seconds(120));
  PlanFigures figures{true, secondsSince(start), {}};
  const nlohmann::json report = nlohmann::json::parse(run->output(), nullptr, false);
  if (report.is_discarded() || !report.contains("rows")) {
    std::fprintf(stderr, "%s: no report from plan run:\n%s%s", kName, run->output().c_str(),
                 run->errorOutput().c_str());
    return {};
  }
  for (const nlohmann::json& row : report["rows"]) ++figures.statuses[row.value("status", "?")];
  return figures;
}

// The specified road for one device, from the program's start to its end.
std::vector<double> runSingleRoad() {
  NetnsLab lab;
  Segment segment;
  if (!buildSegment(lab, segment)) return {};
  for (const char* folder : {"work", "config", "state"}) std::filesystem::create_directories(lab.path(folder));
  // The device keeps its address, so that every run finds it where the last one did.
  if (lab.start({segment.devices, {NETVELL_DEVSIM_PATH, "--device", "00:20:4A:12:34:56@10.80.0.2",
                                   "--ignore-records", "--exit-after", "120000"}}) == nullptr) {
    return {};
  }
  std::vector<double> seconds;
  for (int run = 0; run < kSingleRuns; ++run) {
    const Clock::time_point start = Clock::now();
    LabProcess* assign = lab.start(cli(lab, segment, {"assign", "--model", kModel, "--mac", "00-20-4A-12-34-56",
                                                      "--ip", "10.80.9.1", "--mask", "255.255.0.0",
                                                      "--gateway", "10.80.0.1", "--adapter", kAdapter}));
    if (assign == nullptr || assign->waitExit(std::chrono::seconds(30)) != 0) {
      std::fprintf(stderr, "%s: the single road failed:\n%s", kName,
                   assign != nullptr ? assign->errorOutput().c_str() : "");
      return {};
    }
    seconds.push_back(secondsSince(start));
  }
  return seconds;
}

}  // namespace

int main() {
  if (!netvell::bench::namespacesUsable(kName)) return 1;
  const std::vector<double> single = runSingleRoad();
  if (single.empty()) return 1;
  const double singleMedian = netvell::bench::summarize(single).median;
  std::printf("single road (netvell-cli assign, %d runs): %s\n", kSingleRuns,
              netvell::bench::summaryText(netvell::bench::summarize(single), 2, "s").c_str());
  for (int devices : {200, 1000}) {
    const PlanFigures figures = runPlan(devices);
    if (!figures.ran) return 1;
    std::printf("plan run of %d devices (restart delay 1.5 s, verify bound 30 s): %.2f s; "
                "single road x %d: %.0f s\n",
                devices, figures.seconds, devices, singleMedian * devices);
    for (const auto& [status, count] : figures.statuses) std::printf("  %-22s %d\n", status.c_str(), count);
    std::fflush(stdout);
  }
  return 0;
}
