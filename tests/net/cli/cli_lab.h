#pragma once

// netvell-cli over a real network: the program runs in the host namespace of the standard
// topology, simulated devices in the segment namespaces. Its settings and state folders are
// the lab's.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/net/support/netns_lab.h"

namespace netvell::testing {

// A model of device class 0, the class most tests assign.
constexpr const char* kModel = "Velmar K-3320-11";

struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

class CliLabTest : public NetnsTopologyTest {
 protected:
  void SetUp() override {
    NetnsTopologyTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_FALSE(simulatorPath().empty()) << "NETVELL_DEVSIM is not set";
    const char* cli = std::getenv("NETVELL_CLI");
    ASSERT_TRUE(cli != nullptr && cli[0] != '\0') << "NETVELL_CLI is not set";
    cliPath_ = cli;
    std::filesystem::create_directories(lab().path("config/netvell"));
    std::filesystem::create_directories(lab().path("work"));
  }

  // Starts netvell-cli in the host namespace with `input` as its stdin.
  LabProcess* startCli(std::vector<std::string> arguments, const std::string& input = "") {
    arguments.insert(arguments.begin(), cliPath_);
    return startInHost(std::move(arguments), input);
  }

  // Starts any command in the host namespace, with the folders and stdin netvell-cli gets.
  LabProcess* startInHost(std::vector<std::string> argv, const std::string& input = "") {
    ProcessSpec spec(topology().host, std::move(argv));
    spec.workingDirectory = lab().path("work");
    spec.environment = {"XDG_CONFIG_HOME=" + lab().path("config"), "HOME=" + lab().path("work"),
                        "XDG_STATE_HOME=" + lab().path("state")};
    spec.stdinText = input;
    spec.readyLine = "";
    return lab().start(spec);
  }
  CliRun runInHost(std::vector<std::string> argv) { return finish(startInHost(std::move(argv))); }

  const std::string& cliPath() const { return cliPath_; }

  // Runs netvell-cli in the host namespace with `input` as its stdin, to its end.
  CliRun runCli(std::vector<std::string> arguments, const std::string& input = "") {
    return finish(startCli(std::move(arguments), input));
  }

  static CliRun finish(LabProcess* cli) {
    if (cli == nullptr) return {};
    CliRun run;
    run.status = cli->waitExit(std::chrono::seconds(40));
    run.out = cli->output();
    run.err = cli->errorOutput();
    return run;
  }

  // What the simulator logged, once the program has ended: nothing more is on its way, so a
  // short look suffices.
  std::vector<SimulatorRecord> heard(const std::string& logName) {
    return waitForSimulatorLog(
        lab().path(logName), [](const std::vector<SimulatorRecord>&) { return false; },
        std::chrono::milliseconds(300));
  }

  static std::vector<std::size_t> lengths(const std::vector<SimulatorRecord>& records) {
    std::vector<std::size_t> result;
    for (const SimulatorRecord& record : records) result.push_back(record.length);
    return result;
  }

  static std::vector<SimulatorRecord> ofLength(const std::vector<SimulatorRecord>& records,
                                               std::size_t length) {
    std::vector<SimulatorRecord> matching;
    for (const SimulatorRecord& record : records) {
      if (record.length == length) matching.push_back(record);
    }
    return matching;
  }

 private:
  std::string cliPath_;
};

}  // namespace netvell::testing
