// A day of commissioning with the real program over a real network (app_lab.h), by keyboard
// as a technician works: one device found with Find… and assigned on the single road with its
// confirmation; then Program > Commissioning… for all twenty devices of segment a, a run
// stopped halfway (written, not yet verified), the rest retried, the report exported and the
// site's plan saved.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "link/datagrams.h"
#include "tests/net/app/app_lab.h"
#include "tests/net/support/lab_history.h"
#include "tests/net/support/simulator_log.h"

namespace netvell {
namespace {

using namespace std::chrono_literals;
using testing::kCaption;
using testing::LabProcess;
using testing::Segment;
using Json = nlohmann::json;

constexpr const char* kTable = "Commissioning";
constexpr const char* kRoadModel = "Velmar K-3320-11";
constexpr std::size_t kRoadDevices = 20;

class DayRoadNetTest : public testing::AppLabTest {
 protected:
  // Types `path` over the name a save dialog titled `title` offers, and saves; true once the
  // file is there.
  bool saveThroughDialog(const std::string& title, const std::string& path) {
    const std::string dialog = waitForWindow(title);
    if (dialog.empty() || !keys(dialog, {"ctrl+a"}) || !type(path) || !keys(dialog, {"Return"})) return false;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!std::filesystem::exists(path) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(100ms);
    return std::filesystem::exists(path);
  }

  // How many Setup-Record7 the simulator received.
  std::size_t secondRecords() {
    const std::vector<testing::SimulatorRecord> records = testing::readSimulatorLog(lab().path("a.log"));
    return static_cast<std::size_t>(std::count_if(records.begin(), records.end(), [](const testing::SimulatorRecord& r) {
      return r.length == kSetupRecord7Length;
    }));
  }
};

TEST_F(DayRoadNetTest, FindAssignCommissionTwentyStopRetryAndExport) {
  const Segment& a = topology().a;
  // A restart long enough for Stop to land while the written devices are still quiet.
  ASSERT_NE(simulate(a, {}, "a.log",
                     {"--exit-after", "300000", "--restart-delay", "5000", "--device-range",
                      "00:20:4A:00:02:00@" + a.prefix + ".20", std::to_string(kRoadDevices)}),
            nullptr);
  const std::string single = a.prefix + ".60";
  LabProcess* program = startProgram(single, a.hostAddress);
  ASSERT_NE(program, nullptr);
  const std::string main = waitForWindow(kCaption);
  ASSERT_FALSE(main.empty()) << "the main window did not show\n" << program->errorOutput();

  // 1. The single road: Find… takes the first device that answers, Assign writes it after the
  // adapter's confirmation, and the window looks for it at its new address.
  ASSERT_TRUE(keys(main, {"alt+n"}));
  const std::string find = waitForWindow("Find devices");
  ASSERT_FALSE(find.empty()) << "Find… did not open";
  ASSERT_TRUE(keys(find, {"Home"}));
  ASSERT_TRUE(type(a.hostInterface));
  ASSERT_TRUE(keys(find, {"alt+f"}));
  bool used = false;
  for (int attempt = 0; attempt < 3 && !used; ++attempt) {
    ASSERT_TRUE(keys(find, {"Return"}));
    used = waitGone("Find devices", find);
  }
  ASSERT_TRUE(used) << "no device was taken";
  ASSERT_TRUE(keys(main, std::vector<std::string>(10, "Tab")));
  ASSERT_TRUE(type(kRoadModel));
  ASSERT_TRUE(keys(main, {"shift+Tab", "Return"}));
  chooseSegmentA();
  if (HasFatalFailure()) return;
  const auto [box, text] = readBox();
  EXPECT_NE(text.find("Settings well done!"), std::string::npos) << text;
  ASSERT_TRUE(keys(box, {"Return"}));
  ASSERT_TRUE(historyHasLines(2, 30s)) << "no verification line";
  std::vector<commission::HistoryEntry> history = testing::labHistory(lab());
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].ip, single);
  EXPECT_EQ(history[0].verification, "confirmed");
  const std::string firstFound = history[0].mac;

  // 2. Program > Commissioning…: discover the twenty, fill them from .100 and write them all.
  // The menu opened with the mouse, the item by its letter.
  const std::vector<std::string> before = programWindows();
  ASSERT_TRUE(x({"xdotool", "mousemove", "--window", main, "30", "12", "click", "1"}));
  ASSERT_TRUE(waitForNewWindow(before)) << "the Program menu did not open";
  ASSERT_TRUE(x({"xdotool", "key", "c"}));
  const std::string window = waitForWindow(kTable);
  ASSERT_FALSE(window.empty()) << "the commissioning window did not show\n" << program->errorOutput();
  ASSERT_TRUE(keys(window, {"alt+p"}));
  ASSERT_TRUE(type(a.hostInterface));
  ASSERT_TRUE(keys(window, {"alt+d"}));
  ASSERT_TRUE(waitForRun(window, kTable, "Discover"));
  ASSERT_TRUE(keys(window, {"alt+i"}));
  ASSERT_TRUE(type(a.prefix + ".100"));
  ASSERT_TRUE(keys(window, {"alt+g"}));
  ASSERT_TRUE(type(a.hostAddress));
  ASSERT_TRUE(keys(window, {"alt+o", "Down", "Down", "Down", "Down", "Down"}));  // the K-3320
  ASSERT_TRUE(keys(window, {"alt+f"}));
  ASSERT_TRUE(waitForRun(window, kTable, "Fill addresses"));
  const std::size_t recordsBefore = secondRecords();
  ASSERT_TRUE(keys(window, {"alt+a"}));
  const auto [question, asked] = readBox();
  EXPECT_NE(asked.find("Write 20 devices on " + a.hostInterface + ": " + a.prefix + ".100 \xE2\x80\x93 " + a.prefix +
                       ".119 / 255.255.255.0, gateway " + a.hostAddress + "?"),
            std::string::npos)
      << asked;
  ASSERT_TRUE(keys(question, {"y"}));

  // 3. Stop once every device has its records and before they are back from their restart.
  const auto written = std::chrono::steady_clock::now() + 30s;
  while (secondRecords() < recordsBefore + kRoadDevices && std::chrono::steady_clock::now() < written) {
    std::this_thread::sleep_for(50ms);
  }
  ASSERT_EQ(secondRecords(), recordsBefore + kRoadDevices) << "not every device was written";
  ASSERT_TRUE(keys(window, {"alt+t"}));
  std::string title;
  for (const auto stopped = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < stopped;) {
    title = x({"xdotool", "getwindowname", window}).value_or("");
    if (title == std::string(kTable) + "\n") break;
    std::this_thread::sleep_for(100ms);
  }
  ASSERT_EQ(title, std::string(kTable) + "\n") << "the run did not stop";
  history = testing::labHistory(lab());
  ASSERT_EQ(history.size(), 1 + kRoadDevices) << "each written device keeps its line";
  EXPECT_EQ(std::count_if(history.begin(), history.end(),
                          [](const commission::HistoryEntry& entry) { return entry.verification == "off"; }),
            static_cast<long>(kRoadDevices))
      << "stopped before their verification";

  // 4. Retry failed, once the devices are back: each answers at its new address already; the
  // rewrite is chosen beside the question (Alt+A), so each is written again and confirmed.
  ASSERT_EQ(testing::waitForSimulatorEvents(lab().path("a.log"), 1 + kRoadDevices, 30s).size(), 1 + kRoadDevices);
  ASSERT_TRUE(keys(window, {"alt+r"}));
  const auto [again, askedAgain] = readBox();
  EXPECT_NE(askedAgain.find("Write no device on " + a.hostInterface + "?"), std::string::npos) << askedAgain;
  ASSERT_TRUE(keys(again, {"alt+a", "y"}));
  ASSERT_TRUE(waitForRun(window, kTable, "Retry failed", 90s));

  // 5. The report, through Export report's dialog.
  const std::string report = lab().path("report.json");
  ASSERT_TRUE(keys(window, {"alt+e"}));
  ASSERT_TRUE(saveThroughDialog("Export report", report)) << "no report was written";
  std::ifstream reportFile(report);
  const Json json = Json::parse(reportFile);
  EXPECT_EQ(json.at("adapter"), a.hostInterface);
  EXPECT_EQ(json.at("adapterAddress"), a.hostAddress);
  EXPECT_EQ(json.at("program"), "netvell");
  EXPECT_FALSE(json.at("version").get<std::string>().empty());
  EXPECT_FALSE(json.at("time").get<std::string>().empty());
  const Json& rows = json.at("rows");
  ASSERT_EQ(rows.size(), kRoadDevices);
  std::set<std::string> addresses;
  std::set<std::string> macs;
  for (const Json& row : rows) {
    EXPECT_EQ(row.at("status"), "confirmed") << row.dump();
    addresses.insert(row.at("ip").get<std::string>());
    macs.insert(row.at("mac").get<std::string>());
  }
  EXPECT_EQ(addresses.size(), kRoadDevices);
  EXPECT_EQ(*addresses.begin(), a.prefix + ".100");
  EXPECT_EQ(macs.count(firstFound), 1u) << "the single road's device is one of the twenty";
  history = testing::labHistory(lab());
  ASSERT_EQ(history.size(), 1 + 2 * kRoadDevices);
  EXPECT_TRUE(std::all_of(history.end() - kRoadDevices, history.end(),
                          [](const commission::HistoryEntry& entry) { return entry.verification == "confirmed"; }));

  // 6. The site's plan saved, so the day's work leaves nothing unsaved, and the program ends.
  const std::string plan = lab().path("site.csv");
  ASSERT_TRUE(keys(window, {"alt+s"}));
  ASSERT_TRUE(saveThroughDialog("Save plan", plan)) << "the plan was not saved";
  ASSERT_TRUE(keys(main, {"Escape"}));
  EXPECT_EQ(program->waitExit(10s), 0) << program->errorOutput();
}

}  // namespace
}  // namespace netvell
