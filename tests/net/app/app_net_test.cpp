// The real netvell program over a real network: it runs in the host namespace of the standard
// topology on a virtual display of its own, a simulated device lives in segment a, and the
// test drives the window with the keyboard as a person would (xdotool), reading message boxes
// through the clipboard (the program's boxes copy their text on Ctrl+C; xclip reads it).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "assign/setup_records.h"
#include "commission/history.h"
#include "link/datagrams.h"
#include "tests/net/support/netns_lab.h"

namespace netvell {
namespace {

using namespace std::chrono_literals;
using testing::LabProcess;
using testing::Segment;
using testing::SimulatorRecord;

using Bytes = std::vector<std::uint8_t>;

constexpr const char* kModel = "Velmar K-3320-11";
constexpr const char* kMac = "00:20:4A:12:34:56";
constexpr const char* kCaption = "Dorrek Netvell - V1.5";

std::uint32_t addressValue(const std::string& text) {
  unsigned parts[4] = {};
  std::sscanf(text.c_str(), "%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]);
  return (parts[0] << 24) | (parts[1] << 16) | (parts[2] << 8) | parts[3];
}

bool onPath(const std::string& program) {
  for (const char* folder : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    if (access((std::string(folder) + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

class AppNetTest : public testing::NetnsTopologyTest {
 protected:
  void SetUp() override {
    NetnsTopologyTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (const char* tool : {"Xvfb", "xdotool", "xclip"}) {
      if (!onPath(tool)) {
        const std::string reason = std::string(tool) + " is not installed";
        if (const char* ci = std::getenv("CI"); ci != nullptr && std::string(ci) == "true") {
          FAIL() << reason;
        }
        GTEST_SKIP() << reason;
      }
    }
    ASSERT_FALSE(testing::simulatorPath().empty()) << "NETVELL_DEVSIM is not set";
    std::filesystem::create_directories(lab().path("work"));
    std::filesystem::create_directories(lab().path("runtime"));
    chmod(lab().path("runtime").c_str(), 0700);

    // The display lives in the host namespace too, so nothing of the test leaves the lab.
    std::string failures;
    for (int attempt = 0; attempt < 3 && display_ < 0; ++attempt) failures += startDisplay();
    ASSERT_GE(display_, 0) << "no virtual display answered:\n" << failures;
  }

  // Starts Xvfb on a display number it picks itself (no race with other servers on the
  // machine), never resetting between clients, and keeps it only once an X client gets through.
  // An empty text when it did, else what went wrong.
  std::string startDisplay() {
    testing::ProcessSpec xvfb(topology().host, {"Xvfb", "-displayfd", "1", "-noreset", "-nolisten",
                                                "tcp", "-screen", "0", "1024x768x24"});
    xvfb.readyLine = "";
    LabProcess* server = lab().start(xvfb);
    if (server == nullptr) return "Xvfb did not start\n";
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    std::string printed;
    while (printed.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(20ms);
      printed = server->output();
    }
    if (printed.find('\n') != std::string::npos) {
      display_ = std::atoi(printed.c_str());
      if (x({"xdotool", "getdisplaygeometry"})) return {};
    }
    display_ = -1;
    server->stop();
    return "Xvfb printed \"" + printed + "\" and:\n" + server->errorOutput();
  }

  LabProcess* simulate(const Segment& segment, const std::string& device) {
    return lab().start({segment.ns,
                        {testing::simulatorPath(), "--log", lab().path("a.log"), "--exit-after",
                         "60000", "--device", device}});
  }

  // Starts netvell in the host namespace, in a working folder with the three presets.
  LabProcess* startProgram(const std::string& ip, const std::string& gateway,
                           const std::string& netmask = "255.255.255.0") {
    std::ofstream(lab().path("work/Netvell.config"))
        << "NEWIP;" << ip << "\nNEWnetmask;" << netmask << "\nNEWgateway;" << gateway << "\n";
    testing::ProcessSpec program(topology().host, {NETVELL_APP});
    program.workingDirectory = lab().path("work");
    program.environment = displayEnvironment();
    program.environment.push_back("XDG_CONFIG_HOME=" + lab().path("work"));
    program.environment.push_back("XDG_STATE_HOME=" + lab().path("state"));
    program.readyLine = "";
    return lab().start(program);
  }

  std::vector<std::string> displayEnvironment() {
    return {"DISPLAY=:" + std::to_string(display_), "HOME=" + lab().path("work"),
            "XDG_RUNTIME_DIR=" + lab().path("runtime"), "QT_QPA_PLATFORM=xcb"};
  }

  // Runs an X client in the host namespace to its end; its output, or nullopt on failure.
  std::optional<std::string> x(std::vector<std::string> argv, std::chrono::milliseconds timeout = 10s) {
    testing::ProcessSpec spec(topology().host, std::move(argv));
    spec.environment = displayEnvironment();
    spec.readyLine = "";
    LabProcess* client = lab().start(spec);
    if (client == nullptr) return std::nullopt;
    const int status = client->waitExit(timeout);
    if (status != 0) {
      client->stop();
      return std::nullopt;
    }
    return client->output();
  }

  // The id of a window with exactly this title, other than `seen`, once one shows.
  std::string waitForWindow(const std::string& title, const std::string& seen = "") {
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while (std::chrono::steady_clock::now() < deadline) {
      const auto found = x({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"});
      std::istringstream ids(found.value_or(""));
      for (std::string id; std::getline(ids, id);) {
        if (!id.empty() && id != seen) return id;
      }
      std::this_thread::sleep_for(100ms);
    }
    return {};
  }

  // Waits until the window `id` is gone (a box answered by a key closes a moment later).
  bool waitGone(const std::string& title, const std::string& id) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
      const auto found = x({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"});
      if (found.value_or("").find(id) == std::string::npos) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

  bool keys(const std::string& window, std::vector<std::string> names) {
    if (!x({"xdotool", "windowfocus", "--sync", window})) return false;
    names.insert(names.begin(), {"xdotool", "key", "--delay", "40"});
    return x(names).has_value();
  }

  bool type(const std::string& text) {
    return x({"xdotool", "type", "--delay", "40", text}).has_value();
  }

  // The window id and text of the next message box (caption "netvell") that shows.
  std::pair<std::string, std::string> readBox() {
    const std::string box = waitForWindow("netvell", lastBox_);
    if (box.empty() || !keys(box, {"ctrl+c"})) return {};
    lastBox_ = box;
    // The copy reaches the clipboard when the program's GUI thread takes the key.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    std::string text;
    while (std::chrono::steady_clock::now() < deadline) {
      text = x({"xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"}).value_or("");
      if (!text.empty() && text != lastText_) break;
      std::this_thread::sleep_for(100ms);
    }
    lastText_ = text;
    return {box, text};
  }

  // Fills the form, presses Assign and confirms the adapter of segment a.
  void assignThroughSegmentA(const std::string& window) {
    // The focus starts in the first MAC-ID field; Tab selects each field's text.
    ASSERT_TRUE(keys(window, {"Tab", "Tab", "Tab"}));
    ASSERT_TRUE(type("12"));
    ASSERT_TRUE(keys(window, {"Tab"}));
    ASSERT_TRUE(type("34"));
    ASSERT_TRUE(keys(window, {"Tab"}));
    ASSERT_TRUE(type("56"));
    ASSERT_TRUE(keys(window, {"Tab", "Tab", "Tab", "Tab", "Tab"}));  // on to the device list
    ASSERT_TRUE(type(kModel));
    ASSERT_TRUE(keys(window, {"shift+Tab", "Return"}));  // Enter on the Assign button
    chooseSegmentA();
  }

  // Answers the adapter questions: No until the adapter of segment a is offered, then Yes.
  void chooseSegmentA() {
    constexpr int kAtMostAsked = 4;  // the topology's adapters, with room to spare
    for (int question = 0; question < kAtMostAsked; ++question) {
      const auto [box, text] = readBox();
      ASSERT_FALSE(box.empty()) << "no adapter question";
      ASSERT_NE(text.find("Do you want to use this network-adapter?"), std::string::npos) << text;
      const bool segmentA = text.find(topology().a.hostAddress) != std::string::npos;
      ASSERT_TRUE(keys(box, {segmentA ? "y" : "n"}));
      ASSERT_TRUE(waitGone("netvell", box));
      if (segmentA) return;
    }
    FAIL() << "segment a's adapter was never offered";
  }

  int display_ = -1;
  std::string lastBox_;
  std::string lastText_;
};

TEST_F(AppNetTest, AssignsTheDeviceThroughTheWindowAndSaysSo) {
  const Segment& a = topology().a;
  ASSERT_NE(simulate(a, std::string(kMac) + "@" + a.segmentAddress), nullptr);
  const std::string ip = a.prefix + ".50";
  LabProcess* program = startProgram(ip, a.hostAddress);
  ASSERT_NE(program, nullptr);
  const std::string window = waitForWindow(kCaption);
  ASSERT_FALSE(window.empty()) << "the main window did not show\n" << program->errorOutput();

  assignThroughSegmentA(window);
  if (HasFatalFailure()) return;

  const auto [box, text] = readBox();
  EXPECT_NE(text.find("Settings well done!"), std::string::npos) << text;
  const std::vector<SimulatorRecord> records = testing::waitForSimulatorRecords(lab().path("a.log"), 3, 5s);
  const SetupRecords expected =
      BuildSetupRecords(DeviceClassFromModel(kModel), addressValue(ip), 0xFFFFFF00u,
                        addressValue(a.hostAddress));
  ASSERT_EQ(records.size(), 3u) << "the query, then the two records";
  EXPECT_EQ(records[0].bytes, Bytes(kDiscoveryQuery.begin(), kDiscoveryQuery.end()));
  EXPECT_EQ(records[1].bytes, Bytes(expected.record0.begin(), expected.record0.end()));
  EXPECT_EQ(records[2].bytes, Bytes(expected.record7.begin(), expected.record7.end()));
  for (std::size_t i = 1; i < records.size(); ++i) {
    EXPECT_EQ(records[i].to, a.segmentAddress);
    EXPECT_EQ(records[i].from, a.hostAddress);
  }

  ASSERT_TRUE(keys(box, {"Return"}));
  ASSERT_TRUE(keys(window, {"Escape"}));
  EXPECT_EQ(program->waitExit(10s), 0) << program->errorOutput();

  // Once the box was answered, the worker left the assignment's line in the history.
  std::ifstream history(lab().path("state/netvell/history.jsonl"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(history, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 1u);
  const auto entry = commission::parseHistoryLine(lines[0]);
  ASSERT_TRUE(entry) << lines[0];
  EXPECT_EQ(entry->program, "netvell");
  EXPECT_EQ(entry->foundAt, a.segmentAddress);
  EXPECT_EQ(entry->ip, ip);
  EXPECT_EQ(entry->outcome, "delivered");
}

// A technician's whole form, typed over the presets of Netvell.config from the keyboard alone:
// what reaches the device is exactly what was typed.
TEST_F(AppNetTest, EveryFieldTypedOverThePresetsReachesTheDeviceExactly) {
  const Segment& a = topology().a;
  ASSERT_NE(simulate(a, "02:1B:4A:7C:9D:E3@" + a.segmentAddress), nullptr);
  LabProcess* program = startProgram("192.168.72.223", "192.168.72.254", "255.255.0.0");
  ASSERT_NE(program, nullptr);
  const std::string window = waitForWindow(kCaption);
  ASSERT_FALSE(window.empty()) << "the main window did not show\n" << program->errorOutput();

  // The focus starts in the first octet, its preset selected; Tab selects each next field.
  const std::string ip = a.prefix + ".178";
  ASSERT_TRUE(x({"xdotool", "windowfocus", "--sync", window}));
  for (const char* octet : {"02", "1b", "4a", "7c", "9d", "e3"}) {
    ASSERT_TRUE(type(octet));
    ASSERT_TRUE(keys(window, {"Tab"}));
  }
  for (const std::string& address : {ip, std::string("255.255.255.0"), a.hostAddress}) {
    ASSERT_TRUE(type(address));
    ASSERT_TRUE(keys(window, {"Tab"}));
  }
  ASSERT_TRUE(keys(window, {"Tab"}));  // past the Assign button to the device list
  ASSERT_TRUE(type(kModel));
  ASSERT_TRUE(keys(window, {"shift+Tab", "Return"}));
  chooseSegmentA();
  if (HasFatalFailure()) return;

  const auto [box, text] = readBox();
  EXPECT_NE(text.find("Settings well done!"), std::string::npos) << text;
  const std::vector<SimulatorRecord> records = testing::waitForSimulatorRecords(lab().path("a.log"), 3, 5s);
  const SetupRecords expected = BuildSetupRecords(DeviceClassFromModel(kModel), addressValue(ip),
                                                  0xFFFFFF00u, addressValue(a.hostAddress));
  ASSERT_EQ(records.size(), 3u) << "the query, then the two records";
  EXPECT_EQ(records[1].bytes, Bytes(expected.record0.begin(), expected.record0.end()));
  EXPECT_EQ(records[2].bytes, Bytes(expected.record7.begin(), expected.record7.end()));
  EXPECT_EQ(records[1].to, a.segmentAddress) << "the device of the typed MAC-ID";

  ASSERT_TRUE(keys(box, {"Return"}));
  ASSERT_TRUE(keys(window, {"Escape"}));
  EXPECT_EQ(program->waitExit(10s), 0) << program->errorOutput();
}

TEST_F(AppNetTest, ClosingTheWindowWhileTheWorkerWaitsEndsTheProgramCleanly) {
  const Segment& a = topology().a;
  ASSERT_NE(simulate(a, std::string(kMac) + "@" + a.segmentAddress), nullptr);
  LabProcess* program = startProgram(a.prefix + ".50", a.hostAddress);
  ASSERT_NE(program, nullptr);
  const std::string window = waitForWindow(kCaption);
  ASSERT_FALSE(window.empty()) << "the main window did not show\n" << program->errorOutput();

  assignThroughSegmentA(window);
  if (HasFatalFailure()) return;
  // The worker now waits for the replies: close the window under it.
  ASSERT_TRUE(keys(window, {"Escape"}));
  EXPECT_EQ(program->waitExit(10s), 0) << program->errorOutput();
  std::this_thread::sleep_for(3s);  // past the worker's wait: nothing may follow
  const auto records = testing::waitForSimulatorLog(
      lab().path("a.log"), [](const std::vector<SimulatorRecord>&) { return false; }, 300ms);
  for (const SimulatorRecord& record : records) {
    EXPECT_EQ(record.length, kDiscoveryQuery.size()) << "no record after the program ended";
  }
}

}  // namespace
}  // namespace netvell
