// Program > Commissioning… of the real program over a real network (app_lab.h): twenty
// simulated devices in segment a are discovered, given consecutive addresses and assigned from
// the window with the keyboard; the report exported through the file dialog and the history
// show every one confirmed at its new address. SIGTERM during such a run ends the program as
// closing its window does.
//
// With NETVELL_SCREENSHOTS naming a folder, the test also leaves there the pictures of the
// window during the run and at its end (with a small window manager, for the title bars).
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "commission/linux_history_file.h"
#include "link/datagrams.h"
#include "tests/net/app/app_lab.h"
#include "tests/net/support/lab_history.h"

namespace netvell {
namespace {

using namespace std::chrono_literals;
using testing::kCaption;
using testing::LabProcess;
using testing::Segment;
using Json = nlohmann::json;

constexpr const char* kWindow = "Commissioning";
constexpr int kDevices = 20;

class CommissionNetTest : public testing::AppLabTest {
 protected:
  // The screen into the screenshots' folder, when one is asked for, once `moment` passed (the
  // last changes drawn, or the run under way).
  void screenshot(const std::string& name, std::chrono::milliseconds moment = 500ms) {
    const char* folder = std::getenv("NETVELL_SCREENSHOTS");
    if (folder == nullptr || folder[0] == '\0') return;
    std::this_thread::sleep_for(moment);
    EXPECT_TRUE(x({"import", "-window", "root", std::string(folder) + "/" + name}));
  }

  void startWindowManager() {
    if (std::getenv("NETVELL_SCREENSHOTS") == nullptr || !testing::onPath("twm")) return;
    std::ofstream(lab().path("twmrc")) << "UsePPosition \"on\"\nRandomPlacement\nDecorateTransients\n"
                                          "NoGrabServer\nBorderWidth 1\n";
    testing::ProcessSpec twm(topology().host, {"twm", "-f", lab().path("twmrc")});
    twm.environment = displayEnvironment();
    twm.environment.push_back("LC_ALL=C");  // twm finds its X fonts only in the C locale's character set
    twm.readyLine = "";
    lab().start(twm);
    std::this_thread::sleep_for(1s);
  }

  // Starts the program, opens Program > Commissioning…, discovers segment a's devices, fills
  // their addresses and confirms Assign all. `main` and `window` receive the two windows' ids.
  void startAssignAll(LabProcess*& program, std::string& main, std::string& window) {
    const Segment& a = topology().a;
    program = startProgram(a.prefix + ".50", a.hostAddress);
    ASSERT_NE(program, nullptr);
    main = waitForWindow(kCaption);
    ASSERT_FALSE(main.empty()) << "the main window did not show\n" << program->errorOutput();

    // Program > Commissioning…: the menu opened with the mouse, the item by its letter.
    const std::vector<std::string> before = programWindows();
    ASSERT_TRUE(x({"xdotool", "mousemove", "--window", main, "30", "12", "click", "1"}));
    ASSERT_TRUE(waitForNewWindow(before)) << "the Program menu did not open";
    ASSERT_TRUE(x({"xdotool", "key", "c"}));
    window = waitForWindow(kWindow);
    ASSERT_FALSE(window.empty()) << "the commissioning window did not show\n" << program->errorOutput();

    // The adapter of segment a, found in the list by typing its name.
    ASSERT_TRUE(keys(window, {"alt+p"}));
    ASSERT_TRUE(type(a.hostInterface));
    ASSERT_TRUE(keys(window, {"alt+d"}));
    ASSERT_TRUE(waitForRun(window, kWindow, "Discover"));

    ASSERT_TRUE(keys(window, {"alt+i"}));
    ASSERT_TRUE(type(a.prefix + ".100"));
    ASSERT_TRUE(keys(window, {"alt+g"}));
    ASSERT_TRUE(type(a.hostAddress));
    // The fill's model list: empty, then the seven sorted as the main window's; the second is the
    // K-3320. (A space would open the list, so the model is not typed.)
    ASSERT_TRUE(keys(window, {"alt+o", "Down", "Down"}));
    ASSERT_TRUE(keys(window, {"alt+f"}));
    ASSERT_TRUE(waitForRun(window, kWindow, "Fill addresses"));

    ASSERT_TRUE(keys(window, {"alt+a"}));
    const std::string question = waitForWindow("netvell");
    ASSERT_FALSE(question.empty()) << "Assign all asked nothing\n" << program->errorOutput();
    ASSERT_TRUE(keys(question, {"y"}));
  }

  // Twenty devices in segment a, from .20 on, started with these further options.
  LabProcess* simulateDevices(const std::vector<std::string>& options) {
    const Segment& a = topology().a;
    std::vector<std::string> all = {"--exit-after", "120000", "--device-range", "00:20:4A:00:01:00@" + a.prefix + ".20",
                                    std::to_string(kDevices)};
    all.insert(all.end(), options.begin(), options.end());
    return simulate(a, {}, "a.log", all);
  }
};

TEST_F(CommissionNetTest, TwentyDevicesAreDiscoveredFilledAssignedAndConfirmedFromTheWindow) {
  const Segment& a = topology().a;
  ASSERT_NE(simulateDevices({"--restart-delay", "300"}), nullptr);
  startWindowManager();
  LabProcess* program = nullptr;
  std::string main;
  std::string window;
  startAssignAll(program, main, window);
  if (HasFatalFailure()) return;
  // The run's picture 1.5 s into the writing and the looking for the devices.
  ASSERT_TRUE(waitForRun(window, kWindow, "Assign all", 60s, [&] { screenshot("commissioning-run.png", 1500ms); }));
  screenshot("commissioning-done.png");

  // The table read back through Export report, its path typed into the file dialog.
  const std::string report = lab().path("report.json");
  ASSERT_TRUE(keys(window, {"alt+e"}));
  const std::string dialog = waitForWindow("Export report");
  ASSERT_FALSE(dialog.empty()) << "no file dialog";
  ASSERT_TRUE(keys(dialog, {"ctrl+a"}));  // over the name it offers
  ASSERT_TRUE(type(report));
  ASSERT_TRUE(keys(dialog, {"Return"}));
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!std::filesystem::exists(report) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(100ms);
  }
  std::ifstream reportFile(report);
  ASSERT_TRUE(reportFile.is_open()) << "no report was written";
  const Json rows = Json::parse(reportFile).at("rows");
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kDevices));
  std::set<std::string> addresses;
  for (const Json& row : rows) {
    EXPECT_EQ(row.at("status"), "confirmed") << row.dump();
    EXPECT_EQ(row.at("model"), "Velmar K-3320-11");
    addresses.insert(row.at("ip").get<std::string>());
  }
  EXPECT_EQ(addresses.size(), static_cast<std::size_t>(kDevices));
  EXPECT_EQ(*addresses.begin(), a.prefix + ".100");

  const std::vector<commission::HistoryEntry> entries = testing::labHistory(lab());
  ASSERT_EQ(entries.size(), static_cast<std::size_t>(kDevices));
  for (const commission::HistoryEntry& entry : entries) {
    EXPECT_EQ(entry.program, "netvell");
    EXPECT_EQ(entry.adapterAddress, a.hostAddress);
    EXPECT_EQ(entry.verification, "confirmed");
  }

  // The discovered and filled rows were never saved: ending the program asks first.
  ASSERT_TRUE(keys(main, {"Escape"}));
  const std::string question = waitForWindow("netvell");
  ASSERT_FALSE(question.empty()) << "ending the program asked nothing\n" << program->errorOutput();
  ASSERT_TRUE(keys(question, {"y"}));
  EXPECT_EQ(program->waitExit(10s), 0) << program->errorOutput();
}

// SIGTERM (kill, a logout) while the devices are being looked for closes the program as its
// close box does: the run stops, the written devices keep their history, the program ends well.
TEST_F(CommissionNetTest, SigtermDuringARunEndsTheProgramThroughItsCloseAndKeepsTheHistory) {
  // Devices that keep their address: the verification would look for them for its whole bound.
  ASSERT_NE(simulateDevices({"--ignore-records"}), nullptr);
  LabProcess* program = nullptr;
  std::string main;
  std::string window;
  startAssignAll(program, main, window);
  if (HasFatalFailure()) return;
  const auto records = testing::waitForSimulatorLog(
      lab().path("a.log"),
      [](const std::vector<testing::SimulatorRecord>& seen) {
        return std::count_if(seen.begin(), seen.end(), [](const testing::SimulatorRecord& record) {
                 return record.length == kSetupRecord7Length;
               }) == kDevices;
      },
      30s);
  ASSERT_EQ(std::count_if(records.begin(), records.end(),
                          [](const testing::SimulatorRecord& record) { return record.length == kSetupRecord7Length; }),
            kDevices)
      << "not every device was written";

  ASSERT_EQ(::kill(program->pid(), SIGTERM), 0);
  EXPECT_EQ(program->waitExit(20s), 0) << "128 + 15 had the signal ended it\n" << program->errorOutput();
  const std::vector<commission::HistoryEntry> history = testing::labHistory(lab());
  ASSERT_EQ(history.size(), static_cast<std::size_t>(kDevices));
  for (const commission::HistoryEntry& entry : history) EXPECT_EQ(entry.outcome, "written");
}

}  // namespace
}  // namespace netvell
