// netvell.exe under wine on a virtual display, driven from the keyboard as a person would (see
// wine_lab.h): its wine server, its desktop and Xvfb all live in the host namespace. What a
// window says is read through the system by netvell-wine-windows.exe, never from pixels.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "assign/setup_records.h"
#include "commission/address_range.h"
#include "commission/history.h"
#include "commission/linux_history_file.h"
#include "link/datagrams.h"
#include "tests/net/support/simulator_log.h"
#include "tests/net/support/virtual_display.h"
#include "tests/wine/wine_lab.h"

namespace netvell {
namespace {

using namespace std::chrono_literals;
using testing::CliRun;
using testing::kModel;
using testing::LabProcess;
using testing::Segment;
using testing::SimulatorRecord;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* kCaption = "Dorrek Netvell - V1.5";
constexpr const char* kBoxCaption = "netvell";  // the program's file name
constexpr int kVerificationLine = 2301;  // below the main dialog's buttons
// Program > Commissioning… and its controls' ids.
constexpr const char* kCommissioning = "Commissioning";
constexpr int kCwAdapter = 2001;
constexpr int kCwPlan = 2003;
constexpr int kCwFirst = 2004;  // the mask's field follows
constexpr int kCwModel = 2007;
constexpr int kCwProgress = 2015;
constexpr int kCwStatus = 2016;
constexpr int kCwStop = 2019;

// A top-level window as netvell-wine-windows.exe lists it.
struct ShownWindow {
  struct Control {
    std::string className;
    int id = 0;
    std::string text;  // line breaks as '|'
    bool visible = false;
  };
  std::string title;
  bool foreground = false;
  std::vector<Control> controls;

  const Control* control(int id) const {
    for (const Control& each : controls) {
      if (each.id == id) return &each;
    }
    return nullptr;
  }
  // A message box's words: its static texts, one after another.
  std::string boxText() const {
    std::string text;
    for (const Control& each : controls) {
      if (each.className == "Static" && !each.text.empty()) text += each.text;
    }
    return text;
  }
};

std::vector<ShownWindow> parseWindows(const std::string& listing) {
  std::vector<ShownWindow> windows;
  std::istringstream lines(testing::withUnixLineEnds(listing));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    if (line[0] != '\t') {
      const std::size_t tab = line.find('\t');
      windows.push_back({line.substr(0, tab), tab != std::string::npos, {}});
      continue;
    }
    if (windows.empty()) continue;
    std::istringstream fields(line.substr(1));
    ShownWindow::Control control;
    std::string id;
    std::string visible;
    std::getline(fields, control.className, '\t');
    std::getline(fields, id, '\t');
    std::getline(fields, control.text, '\t');
    std::getline(fields, visible, '\t');
    control.id = std::atoi(id.c_str());
    control.visible = visible == "visible";
    windows.back().controls.push_back(control);
  }
  return windows;
}

class WineAppTest : public testing::WineLabTest {
 protected:
  // The display first: wine's desktop, started with the server, finds it in the environment.
  void beforeFirstWineCommand() override {
    for (const char* tool : {"Xvfb", "xdotool"}) {
      if (!testing::onPath(tool)) {
        const char* ci = std::getenv("CI");
        ASSERT_FALSE(ci != nullptr && std::string(ci) == "true") << tool << " is not installed";
        GTEST_SKIP() << tool << " is not installed";
      }
    }
    int display = -1;
    std::string failure;
    ASSERT_NE(testing::startXvfb(lab(), topology().host, display, failure), nullptr) << failure;
    ::setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
    ASSERT_EQ(runInHost({"xdotool", "getdisplaygeometry"}).status, 0) << "no X client got through";
  }

  void TearDown() override {
    testing::WineLabTest::TearDown();
    ::unsetenv("DISPLAY");
  }

  // netvell.exe under wine in the host namespace, in the lab's working folder with the presets.
  LabProcess* startProgram(const std::string& presets) {
    std::ofstream(lab().path("work/Netvell.config")) << presets;
    return startInHost({"wine", NETVELL_WINE_APP});
  }

  std::vector<ShownWindow> shownWindows() { return parseWindows(runInHost({"wine", NETVELL_WINE_WINDOWS}).out); }

  // The first window with this title that satisfies `wanted`, once one shows (within 20 s).
  std::optional<ShownWindow> waitForWindow(const std::string& title,
                                           const std::function<bool(const ShownWindow&)>& wanted = {}) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
      for (const ShownWindow& window : shownWindows()) {
        if (window.title == title && (!wanted || wanted(window))) return window;
      }
      std::this_thread::sleep_for(200ms);
    }
    return std::nullopt;
  }

  // The next message box: its text, once its words differ from `previous`.
  std::string waitForBox(const std::string& previous = "") {
    const std::optional<ShownWindow> box =
        waitForWindow(kBoxCaption, [&](const ShownWindow& window) { return window.boxText() != previous; });
    return box ? box->boxText() : std::string();
  }

  // Keys to the window with this title, which gets the focus first (there is no window manager):
  // they are sent once wine has made it the foreground window, so that none is lost.
  bool keys(const std::string& title, std::vector<std::string> names) {
    const CliRun found = runInHost({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"});
    const std::string id = found.out.substr(0, found.out.find('\n'));
    if (id.empty() || runInHost({"xdotool", "windowfocus", "--sync", id}).status != 0) return false;
    if (!waitForWindow(title, [](const ShownWindow& window) { return window.foreground; })) return false;
    names.insert(names.begin(), {"xdotool", "key", "--delay", "60"});
    return runInHost(names).status == 0;
  }

  // With NETVELL_SCREENSHOTS naming a folder: the window with this title as it is on screen,
  // as `name` there (without a title bar: there is no window manager).
  void screenshot(const std::string& title, const std::string& name) {
    const char* folder = std::getenv("NETVELL_SCREENSHOTS");
    if (folder == nullptr || folder[0] == '\0') return;
    EXPECT_EQ(runInHost({"wine", NETVELL_WINE_WINDOWS, "shot", title, "Z:" + std::string(folder) + "/" + name}).status, 0);
  }

  // The rows of the report-view list with this id in the window with this title, their cells
  // as the list gives them to any program (LVM_GETITEMTEXTW).
  std::vector<std::vector<std::string>> listRows(const std::string& title, int id) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(testing::withUnixLineEnds(
        runInHost({"wine", NETVELL_WINE_WINDOWS, "list", title, std::to_string(id)}).out));
    for (std::string line; std::getline(lines, line);) {
      std::vector<std::string> cells;
      for (std::size_t from = 0;;) {  // empty cells too, the last one included
        const std::size_t tab = line.find('\t', from);
        cells.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
        if (tab == std::string::npos) break;
        from = tab + 1;
      }
      rows.push_back(cells);
    }
    return rows;
  }

  // Presses `key` in the window until the control with this id reads `wanted` (a drop-down
  // list steps through its items), at most `tries` times; whether it got there.
  bool stepUntil(const std::string& title, int id, const std::string& key,
                 const std::function<bool(const std::string&)>& wanted, int tries) {
    for (int press = 0; press <= tries; ++press) {
      const std::optional<ShownWindow> window = waitForWindow(title);
      if (window && window->control(id) != nullptr && wanted(window->control(id)->text)) return true;
      if (press < tries && !keys(title, {key})) return false;
    }
    return false;
  }

  bool type(const std::string& text) { return runInHost({"xdotool", "type", "--delay", "60", text}).status == 0; }

  // Until the commissioning window's status line reads `wanted` (within 20 s).
  std::optional<ShownWindow> commissionStatus(const std::string& wanted) {
    return waitForWindow(kCommissioning, [&](const ShownWindow& window) { return window.control(kCwStatus)->text == wanted; });
  }

  // Program > Commissioning… on segment a, whose `count` devices answer from host 100 on:
  // Discover, then Fill addresses from host 150 with segment a's host as the gateway and the
  // model; the rows read back as filled.
  void discoverAndFill(std::size_t count) {
    const Segment& a = topology().a;
    const auto at = [&](std::size_t host) { return a.prefix + "." + std::to_string(host); };
    ASSERT_TRUE(keys(kCaption, {"alt+p", "c"}));
    ASSERT_TRUE(waitForWindow(kCommissioning)) << "no commissioning window";
    // The focus starts at the adapter choice.
    ASSERT_TRUE(keys(kCommissioning, {"Home"}));
    ASSERT_TRUE(stepUntil(kCommissioning, kCwAdapter, "Down",
                          [&](const std::string& text) { return text.find("(" + a.hostAddress + ")") != std::string::npos; },
                          4))
        << "segment a's adapter is not offered";
    // Fill starts from the adapter's subnet: the presets lie outside it.
    EXPECT_TRUE(waitForWindow(kCommissioning, [&](const ShownWindow& window) {
      return window.control(kCwFirst)->text == at(1) && window.control(kCwFirst + 1)->text == "255.255.255.0";
    })) << "Fill does not start from the adapter's subnet";
    ASSERT_TRUE(keys(kCommissioning, {"alt+d"}));
    ASSERT_TRUE(commissionStatus(std::to_string(count) + " devices answered.")) << "the discovery did not end";
    std::vector<std::vector<std::string>> rows = listRows(kCommissioning, kCwPlan);
    ASSERT_EQ(rows.size(), count);
    std::set<std::string> macs;
    for (const std::vector<std::string>& row : rows) {
      ASSERT_EQ(row.size(), 8u);
      macs.insert(row[2]);
      EXPECT_EQ(row[3], "") << "no address before Fill";
      EXPECT_EQ(row[6].rfind(a.prefix + ".1", 0), 0u) << "found at its address in the range: " << row[6];
    }
    EXPECT_EQ(macs.size(), count);

    ASSERT_TRUE(keys(kCommissioning, {"alt+i"}));
    ASSERT_TRUE(type(at(150)));
    ASSERT_TRUE(keys(kCommissioning, {"alt+g"}));
    ASSERT_TRUE(type(a.hostAddress));
    ASSERT_TRUE(keys(kCommissioning, {"alt+o", "Home"}));
    ASSERT_TRUE(stepUntil(kCommissioning, kCwModel, "Down", [](const std::string& text) { return text == kModel; }, 8));
    ASSERT_TRUE(keys(kCommissioning, {"alt+f"}));
    ASSERT_TRUE(commissionStatus(std::to_string(count) + " rows filled from " + at(150) + ".")) << "the fill did not end";
    rows = listRows(kCommissioning, kCwPlan);
    ASSERT_EQ(rows.size(), count);
    for (std::size_t row = 0; row < count; ++row) {
      EXPECT_EQ(rows[row][1], kModel);
      EXPECT_EQ(rows[row][3], at(150 + row)) << "the addresses in the rows' order";
      EXPECT_EQ(rows[row][4], "255.255.255.0");
      EXPECT_EQ(rows[row][5], a.hostAddress);
    }
  }

  // The program over segment a's `count` devices (restarting in `restartMs`), its
  // commissioning window's rows discovered and filled.
  void startWithFilledRows(std::size_t count, const std::string& restartMs, LabProcess*& program) {
    simulateRange(count, restartMs);
    program = startProgram("NEWIP;10.0.0.5\nNEWnetmask;255.255.0.0\nNEWgateway;10.0.0.1\n");
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(waitForWindow(kCaption)) << "the main dialog did not show\n" << program->errorOutput();
    discoverAndFill(count);
  }

  // Segment a with `count` devices from host 100 on, each taking `restartMs` to restart.
  void simulateRange(std::size_t count, const std::string& restartMs) {
    const Segment& a = topology().a;
    ASSERT_TRUE(lab().addAddress(a.ns, a.segmentInterface, a.prefix + ".100/24"));
    ASSERT_NE(simulate(a, {}, "a.log", {"--device-range", "00:20:4A:00:01:00@" + a.prefix + ".100", std::to_string(count),
                                        "--restart-delay", restartMs}),
              nullptr);
  }

  // Esc closes the commissioning window (which keeps its rows), Esc in the main dialog asks
  // about the rows not saved, and Yes ends the program.
  void closeCommissioningAndQuitOverUnsavedRows(LabProcess& program) {
    ASSERT_TRUE(keys(kCommissioning, {"Escape"}));
    EXPECT_TRUE(waitGone(kCommissioning)) << "Esc closes the window";
    ASSERT_TRUE(keys(kCaption, {"Escape"}));
    EXPECT_EQ(waitForBox(), "The commissioning table has changes that are not saved. Quit anyway?");
    ASSERT_TRUE(keys(kBoxCaption, {"y"}));
    EXPECT_EQ(program.waitExit(15s), 0) << program.errorOutput();
  }

  // Until no window with this title (and, if given, these words) shows (a box answered by a
  // key closes a moment later).
  bool waitGone(const std::string& title, const std::optional<std::string>& text = std::nullopt) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
      bool shown = false;
      for (const ShownWindow& window : shownWindows()) {
        shown = shown || (window.title == title && (!text || window.boxText() == *text));
      }
      if (!shown) return true;
      std::this_thread::sleep_for(200ms);
    }
    return false;
  }
};

// The keyboard road: the model, the MAC-ID, the three addresses typed over the presets,
// Assign, Yes to segment a's adapter, "Settings well done!", and both records byte for byte at
// the device.
TEST_F(WineAppTest, KeyboardRoadAssignsTheDeviceAndSaysSo) {
  const Segment& a = topology().a;
  ASSERT_NE(simulate(a, {"00:20:4A:12:34:56@" + a.segmentAddress}, "a.log"), nullptr);
  LabProcess* program = startProgram("NEWIP;10.0.0.5\nNEWnetmask;255.255.0.0\nNEWgateway;10.0.0.1\n");
  ASSERT_NE(program, nullptr);
  ASSERT_TRUE(waitForWindow(kCaption)) << "the main dialog did not show\n" << program->errorOutput();

  const std::string ip = a.prefix + ".50";
  // The focus starts in the first octet; Tab selects each field's text.
  ASSERT_TRUE(keys(kCaption, {"Tab", "Tab", "Tab"}));
  ASSERT_TRUE(type("123456"));  // flows on through the last three octets
  ASSERT_TRUE(keys(kCaption, {"Tab"}));
  ASSERT_TRUE(type(ip));
  ASSERT_TRUE(keys(kCaption, {"Tab"}));
  ASSERT_TRUE(type("255.255.255.0"));
  ASSERT_TRUE(keys(kCaption, {"Tab"}));
  ASSERT_TRUE(type(a.hostAddress));
  ASSERT_TRUE(keys(kCaption, {"Tab", "Tab"}));  // past Assign to the device list
  ASSERT_TRUE(type(kModel));
  const std::optional<ShownWindow> form = waitForWindow(kCaption);
  ASSERT_TRUE(form);
  for (const auto& [id, text] : std::vector<std::pair<int, std::string>>{
           {1005, "12"}, {1006, "34"}, {1007, "56"}, {1000, ip}, {1001, "255.255.255.0"}, {1009, a.hostAddress}}) {
    ASSERT_NE(form->control(id), nullptr) << id;
    EXPECT_EQ(form->control(id)->text, text) << id;
  }
  screenshot(kCaption, "windows-main.png");
  ASSERT_TRUE(keys(kCaption, {"shift+Tab", "Return"}));  // Enter on the Assign button

  // One question per adapter: No until segment a's is offered.
  std::string text;
  for (int question = 0; question < 4; ++question) {
    text = waitForBox(text);
    ASSERT_NE(text.find("Do you want to use this network-adapter?"), std::string::npos) << text;
    const bool segmentA = text.find(a.hostAddress) != std::string::npos;
    ASSERT_TRUE(keys(kBoxCaption, {segmentA ? "y" : "n"}));
    ASSERT_TRUE(waitGone(kBoxCaption, text));
    if (segmentA) break;
  }
  text = waitForBox(text);
  EXPECT_EQ(text, "Settings well done!");

  const std::vector<SimulatorRecord> records = testing::waitForSimulatorRecords(lab().path("a.log"), 3, 5s);
  const SetupRecords expected =
      BuildSetupRecords(DeviceClassFromModel(kModel), *commission::readDottedAddress(ip), 0xFFFFFF00u,
                        *commission::readDottedAddress(a.hostAddress));
  ASSERT_EQ(records.size(), 3u) << "the query, then the two records";
  EXPECT_EQ(records[0].bytes, Bytes(kDiscoveryQuery.begin(), kDiscoveryQuery.end()));
  EXPECT_EQ(records[1].bytes, Bytes(expected.record0.begin(), expected.record0.end()));
  EXPECT_EQ(records[2].bytes, Bytes(expected.record7.begin(), expected.record7.end()));
  for (std::size_t i = 1; i < records.size(); ++i) {
    EXPECT_EQ(records[i].to, a.segmentAddress);
    EXPECT_EQ(records[i].from, a.hostAddress);
  }

  ASSERT_TRUE(keys(kBoxCaption, {"Return"}));
  ASSERT_TRUE(waitGone(kBoxCaption, text));
  // The device is looked for at its new address once it has restarted, and the history says so.
  const std::string found = "00-20-4A-12-34-56 answers at " + ip;
  EXPECT_TRUE(waitForWindow(kCaption, [&](const ShownWindow& window) {
    return window.control(kVerificationLine) != nullptr && window.control(kVerificationLine)->text == found;
  })) << "no verification line; the windows shown:\n" << runInHost({"wine", NETVELL_WINE_WINDOWS}).out;
  const std::vector<commission::HistoryEntry> entries =
      commission::readHistory(localAppData() + "/Netvell/history.jsonl").entries;
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].verification, "confirmed");
  ASSERT_TRUE(keys(kCaption, {"Escape"}));
  EXPECT_EQ(program->waitExit(15s), 0) << program->errorOutput();
}

// Program > Advanced Mode from the keyboard: a wrong keyword is refused and the form stays as
// it was; the shipped keyword then turns the mode on, the MAC-ID row giving way to the banner.
TEST_F(WineAppTest, WrongKeywordIsRefusedAndTheRightOneTurnsAdvancedModeOn) {
  LabProcess* program = startProgram("NEWIP;10.0.0.5\nNEWnetmask;255.255.0.0\nNEWgateway;10.0.0.1\n");
  ASSERT_NE(program, nullptr);
  ASSERT_TRUE(waitForWindow(kCaption)) << "the main dialog did not show\n" << program->errorOutput();
  const auto askForAdvancedMode = [&] {
    ASSERT_TRUE(keys(kCaption, {"alt+p", "Down", "Return"}));
    ASSERT_TRUE(waitForWindow("Set advanced mode")) << "no keyword dialog";
  };

  askForAdvancedMode();
  ASSERT_TRUE(type("albatross"));  // the focus is in the keyword field
  ASSERT_TRUE(keys("Set advanced mode", {"Return"}));
  const std::string refused = waitForBox();
  EXPECT_EQ(refused, "password not correct!");
  ASSERT_TRUE(keys(kBoxCaption, {"Return"}));
  ASSERT_TRUE(waitGone(kBoxCaption, refused));
  std::optional<ShownWindow> form = waitForWindow(kCaption);
  ASSERT_TRUE(form);
  EXPECT_FALSE(form->control(1021)->visible) << "no banner after a wrong keyword";
  EXPECT_TRUE(form->control(1002)->visible);

  askForAdvancedMode();
  ASSERT_TRUE(type("pelican"));
  ASSERT_TRUE(keys("Set advanced mode", {"Return"}));
  // The banner and the row change one control after another: the state is read once all have.
  const std::vector<int> macRow = {1002, 1007, 1015, 1020};
  form = waitForWindow(kCaption, [&](const ShownWindow& window) {
    return window.control(1021)->visible &&
           std::none_of(macRow.begin(), macRow.end(), [&](int id) { return window.control(id)->visible; });
  });
  ASSERT_TRUE(form) << "Advanced Mode did not come on with the MAC-ID row hidden; the windows shown:\n"
                    << runInHost({"wine", NETVELL_WINE_WINDOWS}).out;
  EXPECT_EQ(form->control(1021)->text, "ADVANCED MODE!");

  ASSERT_TRUE(keys(kCaption, {"Escape"}));
  EXPECT_EQ(program->waitExit(15s), 0) << program->errorOutput();
}

// Program > Commissioning…: twenty devices discovered on segment a, filled with addresses from
// the first one typed, assigned after Yes to the question naming them, and every one confirmed
// at its new address after its restart; what the window shows read from its list, its status
// line and its progress bar, and the history holding each device.
TEST_F(WineAppTest, CommissioningWindowAssignsAndConfirmsTwentyDevices) {
  constexpr const char* kWindow = kCommissioning;
  constexpr int kPlan = kCwPlan;
  constexpr int kProgress = kCwProgress;
  constexpr std::size_t kDevices = 20;
  const Segment& a = topology().a;
  const auto at = [&](std::size_t host) { return a.prefix + "." + std::to_string(host); };
  LabProcess* program = nullptr;
  startWithFilledRows(kDevices, "300", program);
  if (HasFatalFailure()) return;
  std::vector<std::vector<std::string>> rows;

  ASSERT_TRUE(keys(kWindow, {"alt+a"}));
  const std::string question = waitForBox();
  EXPECT_EQ(question, "Write 20 devices on " + a.hostInterface + ": " + at(150) + " \xE2\x80\x93 " + at(169) +
                          " / 255.255.255.0, gateway " + a.hostAddress + "?");
  EXPECT_TRUE(testing::CliLabTest::ofLength(heard("a.log"), kSetupRecord0Length).empty()) << "no record before Yes";
  ASSERT_TRUE(keys(kBoxCaption, {"y"}));
  ASSERT_TRUE(waitGone(kBoxCaption, question));
  const auto done = [&] {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
      if (commissionStatus("20 confirmed.")) return true;
    }
    return false;
  };
  ASSERT_TRUE(done()) << "the run did not end with every device confirmed";
  rows = listRows(kWindow, kPlan);
  ASSERT_EQ(rows.size(), kDevices);
  for (const std::vector<std::string>& row : rows) EXPECT_EQ(row[7], "confirmed") << row[2];
  const std::optional<ShownWindow> window = waitForWindow(kWindow);
  ASSERT_TRUE(window);
  const std::string bar = window->control(kProgress)->text;  // each row's check, write and verification
  EXPECT_EQ(bar, "60/60");
  EXPECT_EQ(testing::CliLabTest::ofLength(heard("a.log"), kSetupRecord7Length).size(), kDevices);
  const std::vector<commission::HistoryEntry> entries =
      commission::readHistory(localAppData() + "/Netvell/history.jsonl").entries;
  ASSERT_EQ(entries.size(), kDevices);
  for (const commission::HistoryEntry& entry : entries) {
    EXPECT_EQ(entry.program, "netvell");
    EXPECT_EQ(entry.verification, "confirmed") << entry.mac;
  }
  screenshot(kWindow, "windows-commission.png");

  closeCommissioningAndQuitOverUnsavedRows(*program);
}

// Stop during a run's verification keeps what was written, each device with its history line;
// Retry failed then takes the rows not confirmed, whose devices are back at their new address:
// rewritten after Yes to both questions, and every row confirmed.
TEST_F(WineAppTest, StopEndsARunAndRetryFailedConfirmsTheRest) {
  constexpr std::size_t kDevices = 5;
  const Segment& a = topology().a;
  // A restart long enough for Stop to land while the written devices are still quiet.
  LabProcess* program = nullptr;
  startWithFilledRows(kDevices, "5000", program);
  if (HasFatalFailure()) return;

  ASSERT_TRUE(keys(kCommissioning, {"alt+a"}));
  std::string question = waitForBox();
  ASSERT_EQ(question.rfind("Write 5 devices on " + a.hostInterface + ": ", 0), 0u) << question;
  ASSERT_TRUE(keys(kBoxCaption, {"y"}));
  ASSERT_TRUE(waitGone(kBoxCaption, question));
  const auto written = [&] { return testing::CliLabTest::ofLength(heard("a.log"), kSetupRecord7Length).size(); };
  for (const auto deadline = std::chrono::steady_clock::now() + 30s;
       written() < kDevices && std::chrono::steady_clock::now() < deadline;) {
    std::this_thread::sleep_for(50ms);
  }
  ASSERT_EQ(written(), kDevices) << "not every device was written";
  ASSERT_TRUE(keys(std::string(kCommissioning) + " - Assign all", {"alt+t"})) << "the title names the run";
  const std::string stopped = "Stopped; every device that got its first record also got the second and its history line. " +
                              std::to_string(kDevices) + " written.";
  ASSERT_TRUE(commissionStatus(stopped)) << "the run did not stop";
  std::vector<commission::HistoryEntry> entries = commission::readHistory(localAppData() + "/Netvell/history.jsonl").entries;
  ASSERT_EQ(entries.size(), kDevices) << "each written device keeps its line";
  for (const commission::HistoryEntry& entry : entries) EXPECT_EQ(entry.verification, "off") << entry.mac;

  // Back from their restart, the devices answer at their new addresses.
  ASSERT_EQ(testing::waitForSimulatorEvents(lab().path("a.log"), kDevices, 30s).size(), kDevices);
  ASSERT_TRUE(keys(kCommissioning, {"alt+r"}));
  question = waitForBox();
  EXPECT_EQ(question, "Write no device on " + a.hostInterface + "? No row is ready; their status says why.");
  ASSERT_TRUE(keys(kBoxCaption, {"y"}));
  const std::string rewrite = waitForBox(question);
  EXPECT_EQ(rewrite, "Also rewrite the 5 devices already at their address (for a new mask or gateway)?");
  ASSERT_TRUE(keys(kBoxCaption, {"y"}));
  ASSERT_TRUE(waitGone(kBoxCaption, rewrite));
  bool confirmed = false;
  for (const auto deadline = std::chrono::steady_clock::now() + 60s; !confirmed && std::chrono::steady_clock::now() < deadline;) {
    confirmed = commissionStatus("5 confirmed.").has_value();
  }
  ASSERT_TRUE(confirmed) << "the retry did not confirm the rest";
  for (const std::vector<std::string>& row : listRows(kCommissioning, kCwPlan)) EXPECT_EQ(row[7], "confirmed") << row[2];

  closeCommissioningAndQuitOverUnsavedRows(*program);  // the filled rows were never saved
}

// The table's cells worked by keyboard: F2 or a typed character opens the current cell (Enter
// keeps it, Tab goes on to the next cell, Esc drops what was typed), Ctrl+Z and Ctrl+Y step
// back and forth, a row copied with Ctrl+C pastes its label into the chosen rows with Ctrl+V,
// and Right and Left move the current column: what the list shows, read through the system.
TEST_F(WineAppTest, TheTableTypesCopiesPastesAndUndoesCells) {
  constexpr std::size_t kDevices = 3;
  const Segment& a = topology().a;
  LabProcess* program = nullptr;
  startWithFilledRows(kDevices, "300", program);
  if (HasFatalFailure()) return;
  const auto cell = [&](std::size_t row, std::size_t column) {
    const std::vector<std::vector<std::string>> rows = listRows(kCommissioning, kCwPlan);
    return row < rows.size() && column < rows[row].size() ? rows[row][column] : std::string("(none)");
  };
  const auto cellBecomes = [&](std::size_t row, std::size_t column, const std::string& wanted) {
    for (const auto deadline = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < deadline;) {
      if (cell(row, column) == wanted) return true;
      std::this_thread::sleep_for(200ms);
    }
    return false;
  };

  // Show:, then Tab past Discover into the list; Home chooses the first row.
  ASSERT_TRUE(keys(kCommissioning, {"alt+w", "Tab", "Tab", "Home", "F2"}));
  ASSERT_TRUE(type("Pump 1"));
  ASSERT_TRUE(keys(kCommissioning, {"Return"}));
  EXPECT_TRUE(cellBecomes(0, 0, "Pump 1")) << cell(0, 0);
  ASSERT_TRUE(keys(kCommissioning, {"ctrl+z"}));
  EXPECT_TRUE(cellBecomes(0, 0, "")) << "undone: " << cell(0, 0);
  ASSERT_TRUE(keys(kCommissioning, {"ctrl+y"}));
  EXPECT_TRUE(cellBecomes(0, 0, "Pump 1")) << "redone: " << cell(0, 0);

  // The first row copied; its label pasted into the two rows below, chosen together.
  ASSERT_TRUE(keys(kCommissioning, {"ctrl+c", "Down", "shift+Down", "ctrl+v"}));
  EXPECT_TRUE(commissionStatus("Label pasted into 2 rows."));
  EXPECT_EQ(cell(1, 0), "Pump 1");
  EXPECT_EQ(cell(2, 0), "Pump 1");

  // Tab keeps the label and opens the model's cell, where Esc drops what was typed.
  ASSERT_TRUE(keys(kCommissioning, {"F2"}));
  ASSERT_TRUE(type("Hall"));
  ASSERT_TRUE(keys(kCommissioning, {"Tab"}));
  ASSERT_TRUE(type("nothing"));
  ASSERT_TRUE(keys(kCommissioning, {"Escape"}));
  EXPECT_TRUE(cellBecomes(2, 0, "Hall")) << cell(2, 0);
  EXPECT_EQ(cell(2, 1), kModel) << "Esc keeps the cell as it was";
  EXPECT_TRUE(waitForWindow(kCommissioning)) << "Esc in the cell leaves the window open";

  // Right twice from the model is the IP address.
  ASSERT_TRUE(keys(kCommissioning, {"Right", "Right", "F2"}));
  ASSERT_TRUE(type(a.prefix + ".201"));
  ASSERT_TRUE(keys(kCommissioning, {"Return"}));
  EXPECT_TRUE(cellBecomes(2, 3, a.prefix + ".201")) << cell(2, 3);
  // Back to the label, typed over without F2.
  ASSERT_TRUE(keys(kCommissioning, {"Left", "Left", "Left"}));
  ASSERT_TRUE(type("Gate"));
  ASSERT_TRUE(keys(kCommissioning, {"Return"}));
  EXPECT_TRUE(cellBecomes(2, 0, "Gate")) << cell(2, 0);

  closeCommissioningAndQuitOverUnsavedRows(*program);
}

// Quitting with rows the commissioning table has not saved asks first: No keeps the program
// and its window, Yes ends it. The specified Esc stands unchanged without such work.
TEST_F(WineAppTest, QuitAsksBeforeUnsavedRowsAreLost) {
  constexpr const char* kWindow = "Commissioning";
  constexpr int kAdapter = 2001;
  constexpr int kStatus = 2016;
  const Segment& a = topology().a;
  ASSERT_NE(simulate(a, {"00:20:4A:12:34:56@" + a.segmentAddress}, "a.log"), nullptr);
  LabProcess* program = startProgram("NEWIP;10.0.0.5\nNEWnetmask;255.255.0.0\nNEWgateway;10.0.0.1\n");
  ASSERT_NE(program, nullptr);
  ASSERT_TRUE(waitForWindow(kCaption)) << "the main dialog did not show\n" << program->errorOutput();
  ASSERT_TRUE(keys(kCaption, {"alt+p", "c"}));
  ASSERT_TRUE(waitForWindow(kWindow)) << "no commissioning window";
  ASSERT_TRUE(keys(kWindow, {"Home"}));
  ASSERT_TRUE(stepUntil(kWindow, kAdapter, "Down",
                        [&](const std::string& text) { return text.find("(" + a.hostAddress + ")") != std::string::npos; },
                        4));
  ASSERT_TRUE(keys(kWindow, {"alt+d"}));
  ASSERT_TRUE(waitForWindow(kWindow, [](const ShownWindow& window) {
    return window.control(kStatus)->text == "1 devices answered.";
  })) << "the discovery did not end";

  // The window closed keeps its rows.
  ASSERT_TRUE(keys(kWindow, {"Escape"}));
  ASSERT_TRUE(waitGone(kWindow));
  const std::string question = "The commissioning table has changes that are not saved. Quit anyway?";
  ASSERT_TRUE(keys(kCaption, {"Escape"}));
  EXPECT_EQ(waitForBox(), question);
  ASSERT_TRUE(keys(kBoxCaption, {"n"}));
  ASSERT_TRUE(waitGone(kBoxCaption, question));
  EXPECT_TRUE(waitForWindow(kCaption)) << "No keeps the program";

  ASSERT_TRUE(keys(kCaption, {"alt+p", "q"}));  // Program > Quit asks the same
  EXPECT_EQ(waitForBox(), question);
  ASSERT_TRUE(keys(kBoxCaption, {"y"}));
  EXPECT_EQ(program->waitExit(15s), 0) << program->errorOutput();
}

// Program > History…: the history's lines as rows of the window's list, narrowed by a filter
// typed as hexadecimal digits of a MAC-ID; Esc closes the window.
TEST_F(WineAppTest, HistoryShowsTheLinesAndTheFilterNarrowsThem) {
  constexpr const char* kWindow = "History";
  constexpr int kEntries = 2203;
  constexpr int kStatus = 2204;
  const std::filesystem::path folder = std::filesystem::path(localAppData()) / "Netvell";
  std::filesystem::create_directories(folder);
  const auto entry = [](const std::string& mac, const std::string& ip, const std::string& verification) {
    commission::HistoryEntry line{"2026-12-17T08:30:00Z", "r1", "tech", "bench", "netvell", "lab-a", "10.1.1.1",
                                  kModel, mac, "10.1.1.100", ip, "255.255.255.0", "10.1.1.1", "written", verification};
    return commission::historyLine(line) + "\n";
  };
  std::ofstream(folder / "history.jsonl") << entry("00-20-4A-00-10-05", "10.1.1.60", "confirmed")
                                          << entry("00-20-4A-00-20-06", "10.1.1.61", "not-seen");
  LabProcess* program = startProgram("NEWIP;10.0.0.5\nNEWnetmask;255.255.0.0\nNEWgateway;10.0.0.1\n");
  ASSERT_NE(program, nullptr);
  ASSERT_TRUE(waitForWindow(kCaption)) << "the main dialog did not show\n" << program->errorOutput();
  ASSERT_TRUE(keys(kCaption, {"alt+p", "h"}));
  ASSERT_TRUE(waitForWindow(kWindow, [](const ShownWindow& window) { return window.control(kStatus)->text == "2 entries."; }))
      << "no history window; the windows shown:\n" << runInHost({"wine", NETVELL_WINE_WINDOWS}).out;
  std::vector<std::vector<std::string>> rows = listRows(kWindow, kEntries);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{rows[0][0], "tech", "lab-a", kModel, "00-20-4A-00-10-05", "10.1.1.100",
                                               "10.1.1.60", "written", "confirmed"}));
  EXPECT_EQ(rows[1][4], "00-20-4A-00-20-06");
  EXPECT_EQ(rows[1][8], "not-seen");

  ASSERT_TRUE(type("4a0010"));  // the focus starts in the filter
  ASSERT_TRUE(waitForWindow(kWindow, [](const ShownWindow& window) {
    return window.control(kStatus)->text == "1 of 2 entries match.";
  })) << "the filter did not narrow the rows";
  rows = listRows(kWindow, kEntries);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][4], "00-20-4A-00-10-05");
  screenshot(kWindow, "windows-history.png");

  ASSERT_TRUE(keys(kWindow, {"Escape"}));
  EXPECT_TRUE(waitGone(kWindow)) << "Esc closes the window";
  ASSERT_TRUE(keys(kCaption, {"Escape"}));
  EXPECT_EQ(program->waitExit(15s), 0) << program->errorOutput();
}

// Help > Check network…: the findings of this computer's adapters in the window's list, then
// Probe on segment a's adapter lists the two devices there, and none of segment b's.
TEST_F(WineAppTest, CheckNetworkListsFindingsAndWhoAnswersTheProbe) {
  constexpr const char* kWindow = "Check network";
  constexpr int kAdapter = 2101;
  constexpr int kSummary = 2103;
  constexpr int kFindings = 2104;
  constexpr int kProbeStatus = 2106;
  constexpr int kAnswers = 2107;
  const Segment& a = topology().a;
  ASSERT_TRUE(lab().addAddress(a.ns, a.segmentInterface, a.prefix + ".20/24"));
  ASSERT_NE(simulate(a, {"00:20:4A:12:34:56@" + a.segmentAddress, "00:20:4A:00:00:01@" + a.prefix + ".20"}, "a.log"),
            nullptr);
  ASSERT_NE(simulate(topology().b, {"00:20:4A:00:00:02@" + topology().b.segmentAddress}, "b.log"), nullptr);
  LabProcess* program = startProgram("NEWIP;10.0.0.5\nNEWnetmask;255.255.0.0\nNEWgateway;10.0.0.1\n");
  ASSERT_NE(program, nullptr);
  ASSERT_TRUE(waitForWindow(kCaption)) << "the main dialog did not show\n" << program->errorOutput();
  // Alt+H is the Help button's: the menu bar is reached through Program.
  ASSERT_TRUE(keys(kCaption, {"alt+p", "Right", "Down", "Down", "Return"}));
  const std::optional<ShownWindow> shown = waitForWindow(
      kWindow, [](const ShownWindow& window) {
        const std::string& summary = window.control(kSummary)->text;
        return !summary.empty() && summary.rfind("Reading", 0) != 0;
      });
  ASSERT_TRUE(shown) << "no findings; the windows shown:\n" << runInHost({"wine", NETVELL_WINE_WINDOWS}).out;
  std::set<std::string> places;
  for (const std::vector<std::string>& row : listRows(kWindow, kFindings)) {
    ASSERT_EQ(row.size(), 5u);
    places.insert(row[1]);
  }
  EXPECT_TRUE(places.count(a.hostInterface) == 1 && places.count(topology().b.hostInterface) == 1)
      << "each adapter has its findings";

  ASSERT_TRUE(keys(kWindow, {"alt+a", "Home"}));
  ASSERT_TRUE(stepUntil(kWindow, kAdapter, "Down", [&](const std::string& text) { return text == a.hostInterface; }, 4));
  ASSERT_TRUE(keys(kWindow, {"alt+p"}));
  const std::string answered = "2 devices answered the discovery query on " + a.hostInterface + ".";
  ASSERT_TRUE(waitForWindow(kWindow, [&](const ShownWindow& window) { return window.control(kProbeStatus)->text == answered; }))
      << "the probe did not end";
  std::set<std::vector<std::string>> answers;
  for (const std::vector<std::string>& row : listRows(kWindow, kAnswers)) answers.insert(row);
  EXPECT_EQ(answers, (std::set<std::vector<std::string>>{{"00-20-4A-12-34-56", a.segmentAddress},
                                                         {"00-20-4A-00-00-01", a.prefix + ".20"}}));
  EXPECT_TRUE(heard("b.log").empty()) << "the query left through the chosen adapter only";

  ASSERT_TRUE(keys(kWindow, {"Escape"}));
  EXPECT_TRUE(waitGone(kWindow)) << "Esc closes the window, also after its focused button was disabled";
  ASSERT_TRUE(keys(kCaption, {"Escape"}));
  EXPECT_EQ(program->waitExit(15s), 0) << program->errorOutput();
}

// Find… of the main dialog: its window, adapter choice, list and status line.
constexpr const char* kFind = "Find devices";
constexpr int kFdAdapter = 2401;
constexpr int kFdDevices = 2403;
constexpr int kFdStatus = 2404;

class WineFindTest : public WineAppTest {
 protected:
  // netvell.exe with the presets as segment a's new address .50, and the model typed into the
  // device list (from the first octet through the form past Assign).
  LabProcess* startWithAddresses() {
    const Segment& a = topology().a;
    LabProcess* program =
        startProgram("NEWIP;" + newAddress() + "\nNEWnetmask;255.255.255.0\nNEWgateway;" + a.hostAddress + "\n");
    if (program == nullptr || !waitForWindow(kCaption)) return nullptr;
    if (!keys(kCaption, {"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab"}) || !type(kModel)) return nullptr;
    return program;
  }
  std::string newAddress() { return topology().a.prefix + ".50"; }

  // Alt+N, Find on segment a's adapter: the list's rows, then Use on the first (chosen) row.
  void findAndUseFirst(const std::string& answered, const std::vector<std::vector<std::string>>& rows) {
    const Segment& a = topology().a;
    ASSERT_TRUE(keys(kCaption, {"alt+n"}));
    ASSERT_TRUE(waitForWindow(kFind)) << "no Find window; the windows shown:\n" << runInHost({"wine", NETVELL_WINE_WINDOWS}).out;
    EXPECT_TRUE(heard("a.log").empty()) << "nothing is sent before Find";
    ASSERT_TRUE(keys(kFind, {"Home"}));
    ASSERT_TRUE(stepUntil(kFind, kFdAdapter, "Down",
                          [&](const std::string& text) { return text.find("(" + a.hostAddress + ")") != std::string::npos; }, 4))
        << "segment a's adapter is not offered";
    ASSERT_TRUE(keys(kFind, {"alt+f"}));
    ASSERT_TRUE(waitForWindow(kFind, [&](const ShownWindow& window) { return window.control(kFdStatus)->text == answered; }))
        << "the query did not end; the windows shown:\n" << runInHost({"wine", NETVELL_WINE_WINDOWS}).out;
    EXPECT_EQ(listRows(kFind, kFdDevices), rows);
    EXPECT_TRUE(heard("b.log").empty()) << "the query left through the chosen adapter only";
    screenshot(kFind, "windows-find.png");
    ASSERT_TRUE(keys(kFind, {"alt+u"}));
    ASSERT_TRUE(waitGone(kFind));
    const std::optional<ShownWindow> form = waitForWindow(kCaption, [](const ShownWindow& window) {
      return window.control(1005) != nullptr && window.control(1005)->text == "12";
    });
    ASSERT_TRUE(form) << "Use did not fill the MAC-ID";
    for (const auto& [id, text] : std::vector<std::pair<int, std::string>>{
             {1002, "00"}, {1003, "20"}, {1004, "4A"}, {1005, "12"}, {1006, "34"}, {1007, "56"}}) {
      EXPECT_EQ(form->control(id)->text, text) << id;
    }
  }

  // The focus is in the new address after Use: through the mask and the gateway to Assign, Yes
  // to segment a's adapter, and "Settings well done!" answered.
  void assignFromTheAddress() {
    ASSERT_TRUE(keys(kCaption, {"Tab", "Tab", "Tab", "Return"}));
    std::string text;
    for (int question = 0; question < 4; ++question) {
      text = waitForBox(text);
      ASSERT_NE(text.find("Do you want to use this network-adapter?"), std::string::npos) << text;
      const bool segmentA = text.find(topology().a.hostAddress) != std::string::npos;
      ASSERT_TRUE(keys(kBoxCaption, {segmentA ? "y" : "n"}));
      ASSERT_TRUE(waitGone(kBoxCaption, text));
      if (segmentA) break;
    }
    text = waitForBox(text);
    ASSERT_EQ(text, "Settings well done!");
    ASSERT_TRUE(keys(kBoxCaption, {"Return"}));
    ASSERT_TRUE(waitGone(kBoxCaption, text));
  }

  bool statusLineSays(const std::string& wanted) {
    return statusLineIs([&](const std::string& text) { return text == wanted; });
  }
  bool statusLineIs(const std::function<bool(const std::string&)>& wanted) {
    return waitForWindow(kCaption, [&](const ShownWindow& window) {
             return window.control(kVerificationLine) != nullptr && wanted(window.control(kVerificationLine)->text);
           }).has_value();
  }
};

// Alt+N lists the devices that answer on the chosen adapter, one row per MAC-ID; Use puts the
// MAC-ID into the form, which then assigns the device and sees it at its new address.
TEST_F(WineFindTest, FindFillsTheMacIdForAssign) {
  const Segment& a = topology().a;
  ASSERT_TRUE(lab().addAddress(a.ns, a.segmentInterface, a.prefix + ".30/24"));
  ASSERT_NE(simulate(a, {"00:20:4A:12:34:56@" + a.segmentAddress, "00:20:4A:00:00:01@" + a.prefix + ".30"}, "a.log"),
            nullptr);
  ASSERT_NE(simulate(topology().b, {"00:20:4A:00:00:02@" + topology().b.segmentAddress}, "b.log"), nullptr);
  LabProcess* program = startWithAddresses();
  ASSERT_NE(program, nullptr);
  findAndUseFirst("2 devices answered: choose one and press Use.",
                  {{"00-20-4A-12-34-56", a.segmentAddress}, {"00-20-4A-00-00-01", a.prefix + ".30"}});
  assignFromTheAddress();
  EXPECT_TRUE(statusLineSays("00-20-4A-12-34-56 answers at " + newAddress()))
      << "no verification line; the windows shown:\n" << runInHost({"wine", NETVELL_WINE_WINDOWS}).out;
  ASSERT_TRUE(keys(kCaption, {"Escape"}));
  EXPECT_EQ(program->waitExit(15s), 0) << program->errorOutput();
}

// A MAC-ID that answers from two addresses: Find shows both in its row, and Assign says so on
// the line below the buttons, above what the verification found: a second host answering for
// the MAC-ID confirms nothing, and the line says so.
TEST_F(WineFindTest, AMacIdAnsweringFromTwoAddressesIsWarnedOf) {
  const Segment& a = topology().a;
  for (const char* last : {".20/24", ".21/24"}) {
    ASSERT_TRUE(lab().addAddress(a.ns, a.segmentInterface, a.prefix + last));
  }
  // The simulator answers for its devices in the order given: .20 first.
  ASSERT_NE(simulate(a, {"00:20:4A:12:34:56@" + a.prefix + ".20", "00:20:4A:12:34:56@" + a.prefix + ".21"}, "a.log"),
            nullptr);
  ASSERT_NE(simulate(topology().b, {"00:20:4A:00:00:02@" + topology().b.segmentAddress}, "b.log"), nullptr);
  LabProcess* program = startWithAddresses();
  ASSERT_NE(program, nullptr);
  findAndUseFirst("1 device answered: press Use to take it.",
                  {{"00-20-4A-12-34-56", a.prefix + ".20 and " + a.prefix + ".21"}});
  assignFromTheAddress();
  const std::string warning = "Warning: 00-20-4A-12-34-56 answered from " + a.prefix + ".20 and " + a.prefix +
                              ".21; the records go to " + a.prefix + ".20, which answered first";
  // The window lister shows a line break as '|'. The new address answers too, with the second
  // host: the line says that this confirms nothing.
  const std::string verification = "|00-20-4A-12-34-56: answered from ";
  const std::string ending = "more than one host answers for its MAC-ID, so its answer from " + newAddress() +
                             " confirms nothing";
  EXPECT_TRUE(statusLineIs([&](const std::string& text) {
    return text.rfind(warning + verification, 0) == 0 && text.size() > ending.size() &&
           text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
  }))
      << "no warning above the verification; the windows shown:\n" << runInHost({"wine", NETVELL_WINE_WINDOWS}).out;
  ASSERT_TRUE(keys(kCaption, {"Escape"}));
  EXPECT_EQ(program->waitExit(15s), 0) << program->errorOutput();
}

}  // namespace
}  // namespace netvell
