// A plan for many devices: netvell-cli plan check, then plan run with verification, against
// N simulated devices that take their new address after a restart of 1.5 s. The specified
// single road needs about three seconds a device; a plan writes all devices together, so its
// time should hardly grow with N: one discovery wait (2 s), one round of parallel probes
// (about 1 s), two pauses of 500 ms, then verification rounds of about a second until every
// device answers from its new address. Devices live on a /16 beside the lab's /24 so that 200
// old and 200 new addresses fit. Needs root; everything that is sent stays in the namespaces
// made here, which are removed at the end.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/bench_support.h"
#include "tests/net/support/netns_lab.h"

namespace {

using namespace netvell;
using Clock = std::chrono::steady_clock;

constexpr const char* kName = "netvell_bench_plan_run";

struct Timing {
  bool ran = false;
  double checkMs = 0;
  double runMs = 0;
  std::size_t ready = 0;
  std::size_t confirmed = 0;
};

// One octet of a MAC-ID: two hexadecimal digits.
std::string hex(std::size_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(value & 0xFFu));
  return text;
}

// Runs netvell-cli to its end; its exit status, output in `out`.
int runCli(netvell::testing::NetnsLab& lab, const netvell::testing::StandardTopology& net,
           std::vector<std::string> arguments, std::string& out) {
  arguments.insert(arguments.begin(), NETVELL_CLI_PATH);
  netvell::testing::ProcessSpec launch(net.host, arguments);
  launch.workingDirectory = lab.path("work");
  launch.environment = {"XDG_CONFIG_HOME=" + lab.path("config"), "HOME=" + lab.path("work"),
                        "XDG_STATE_HOME=" + lab.path("state")};
  launch.readyLine = "";
  netvell::testing::LabProcess* cli = lab.start(launch);
  if (cli == nullptr) return -1;
  const int status = cli->waitExit(std::chrono::seconds(120));
  out = cli->output();
  if (status < 0 || status > 1) {
    std::fprintf(stderr, "%s: netvell-cli ended with %d:\n%s", kName, status, cli->errorOutput().c_str());
  }
  return status;
}

std::size_t rowsWithStatus(const std::string& json, const char* status) {
  std::size_t count = 0;
  const nlohmann::json report = nlohmann::json::parse(json, nullptr, false);
  if (report.is_discarded()) return 0;
  for (const auto& row : report.at("rows")) {
    if (row.at("status") == status) ++count;
  }
  return count;
}

Timing runOnce(std::size_t devices) {
  netvell::testing::NetnsLab lab;
  netvell::testing::StandardTopology net;
  if (!buildStandardTopology(lab, net) ||
      !lab.addAddress(net.host, net.a.hostInterface, "10.78.0.1/16") ||
      !lab.addAddress(net.a.ns, net.a.segmentInterface, "10.78.0.2/16")) {
    std::fprintf(stderr, "%s: the test topology could not be built\n", kName);
    return {};
  }
  for (const char* folder : {"work", "config", "state"}) std::filesystem::create_directories(lab.path(folder));
  if (lab.start({net.a.ns, {NETVELL_DEVSIM_PATH, "--device-range", "00:20:4A:00:01:01@10.78.1.1",
                            std::to_string(devices), "--exit-after", "300000"}}) == nullptr) {
    return {};
  }
  std::ofstream plan(lab.path("plan.csv"));
  plan << "label,model,mac,ip,mask,gateway\n";
  for (std::size_t i = 1; i <= devices; ++i) {
    plan << "device " << i << ",Velmar K-3320-11,00-20-4A-00-" << hex(1 + i / 256) << "-" << hex(i % 256)
         << ",10.78.2." << i << ",255.255.0.0,0.0.0.0\n";
  }
  plan.close();

  Timing timing;
  std::string out;
  Clock::time_point start = Clock::now();
  if (runCli(lab, net, {"plan", "check", lab.path("plan.csv"), "--adapter", net.a.hostInterface, "--json"}, out) < 0) {
    return {};
  }
  timing.checkMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  timing.ready = rowsWithStatus(out, "ready");
  start = Clock::now();
  if (runCli(lab, net, {"plan", "run", lab.path("plan.csv"), "--adapter", net.a.hostInterface, "--yes",
                        "--verify", "60", "--json"}, out) < 0) {
    return {};
  }
  timing.runMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  timing.confirmed = rowsWithStatus(out, "confirmed");
  timing.ran = true;
  return timing;
}

}  // namespace

int main() {
  if (!bench::namespacesUsable(kName)) return 1;
  std::printf("plan run: netvell-cli plan check, then plan run --verify 60, against N simulated\n"
              "devices restarting in 1.5 s (ms from the program's start to its end)\n");
  std::printf("%-8s %10s %8s %10s %10s\n", "devices", "check", "ready", "run", "confirmed");
  for (const std::size_t devices : {20u, 200u}) {
    const Timing timing = runOnce(devices);
    if (!timing.ran) return 1;
    std::printf("%-8zu %10.0f %8zu %10.0f %10zu\n", devices, timing.checkMs, timing.ready, timing.runMs,
                timing.confirmed);
    std::fflush(stdout);
  }
  return 0;
}
