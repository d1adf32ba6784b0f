// netvell.exe under wine on a virtual display, driven from the keyboard as a person would (see
// wine_lab.h): its wine server, its desktop and Xvfb all live in the host namespace. What a
// window says is read through the system by netvell-wine-windows.exe, never from pixels.
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include "assign/setup_records.h"
#include "commission/address_range.h"
#include "link/datagrams.h"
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

  bool type(const std::string& text) { return runInHost({"xdotool", "type", "--delay", "60", text}).status == 0; }

  // Until no window with this title shows (a box answered by a key closes a moment later).
  bool waitGone(const std::string& title, const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
      bool shown = false;
      for (const ShownWindow& window : shownWindows()) {
        shown = shown || (window.title == title && window.boxText() == text);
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
  form = waitForWindow(kCaption, [](const ShownWindow& window) { return window.control(1021)->visible; });
  ASSERT_TRUE(form) << "Advanced Mode did not come on";
  EXPECT_EQ(form->control(1021)->text, "ADVANCED MODE!");
  for (const int id : {1002, 1007, 1015, 1020}) EXPECT_FALSE(form->control(id)->visible) << id;

  ASSERT_TRUE(keys(kCaption, {"Escape"}));
  EXPECT_EQ(program->waitExit(15s), 0) << program->errorOutput();
}

}  // namespace
}  // namespace netvell
