// The main window of the real program over a real network (app_lab.h): a simulated device
// lives in segment a, and the test fills the form and assigns from the keyboard.
#include <cstdio>
#include <thread>

#include "assign/setup_records.h"
#include "commission/history.h"
#include "link/datagrams.h"
#include "tests/net/app/app_lab.h"
#include "tests/net/support/lab_history.h"

namespace netvell {
namespace {

using namespace std::chrono_literals;
using testing::kCaption;
using testing::LabProcess;
using testing::Segment;
using testing::SimulatorRecord;

using Bytes = std::vector<std::uint8_t>;

constexpr const char* kModel = "Velmar K-3320-11";
constexpr const char* kMac = "00:20:4A:12:34:56";

std::uint32_t addressValue(const std::string& text) {
  unsigned parts[4] = {};
  std::sscanf(text.c_str(), "%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]);
  return (parts[0] << 24) | (parts[1] << 16) | (parts[2] << 8) | parts[3];
}

class AppNetTest : public testing::AppLabTest {
 protected:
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
};

TEST_F(AppNetTest, AssignsTheDeviceThroughTheWindowAndSaysSo) {
  const Segment& a = topology().a;
  ASSERT_NE(simulate(a, {std::string(kMac) + "@" + a.segmentAddress}, "a.log"), nullptr);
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
  // Once the box was answered, the worker left the assignment's line in the history, and the
  // window looks for the device at its new address: the simulator's restart takes 1.5 s.
  ASSERT_TRUE(historyHasLines(2, 20s)) << "no verification line";
  ASSERT_TRUE(keys(window, {"Escape"}));
  EXPECT_EQ(program->waitExit(10s), 0) << program->errorOutput();

  const std::vector<commission::HistoryEntry> entries = testing::labHistory(lab());
  ASSERT_EQ(entries.size(), 1u);
  const commission::HistoryEntry* entry = &entries[0];
  EXPECT_EQ(entry->verification, "confirmed");
  EXPECT_FALSE(entry->run.empty());
  EXPECT_EQ(entry->program, "netvell");
  EXPECT_EQ(entry->foundAt, a.segmentAddress);
  EXPECT_EQ(entry->ip, ip);
  EXPECT_EQ(entry->outcome, "delivered");
}

// The day's single road without typing a MAC-ID: Find… asks segment a, the device found goes
// into the form, and after "Settings well done!" the window finds it at its new address.
TEST_F(AppNetTest, FindFillsTheMacIdAndTheAssignmentIsConfirmed) {
  const Segment& a = topology().a;
  ASSERT_NE(simulate(a, {std::string(kMac) + "@" + a.segmentAddress}, "a.log"), nullptr);
  const std::string ip = a.prefix + ".60";
  LabProcess* program = startProgram(ip, a.hostAddress);
  ASSERT_NE(program, nullptr);
  const std::string window = waitForWindow(kCaption);
  ASSERT_FALSE(window.empty()) << "the main window did not show\n" << program->errorOutput();

  ASSERT_TRUE(keys(window, {"alt+n"}));
  const std::string find = waitForWindow("Find devices");
  ASSERT_FALSE(find.empty()) << "Find… did not open";
  // The adapter list has the focus: its item is found by typing the adapter's name.
  ASSERT_TRUE(keys(find, {"Home"}));
  ASSERT_TRUE(type(a.hostInterface));
  ASSERT_TRUE(keys(find, {"alt+f"}));
  ASSERT_EQ(testing::waitForSimulatorRecords(lab().path("a.log"), 1, 5s).size(), 1u) << "the query was not heard";
  // Return takes the first device once the list holds it; until then it does nothing.
  bool used = false;
  for (int attempt = 0; attempt < 3 && !used; ++attempt) {  // each waits up to 10 s
    ASSERT_TRUE(keys(find, {"Return"}));
    used = waitGone("Find devices", find);
  }
  ASSERT_TRUE(used) << "no device was taken";

  // From the first octet, where the focus stayed, on to the device list.
  ASSERT_TRUE(keys(window, std::vector<std::string>(10, "Tab")));
  ASSERT_TRUE(type(kModel));
  ASSERT_TRUE(keys(window, {"shift+Tab", "Return"}));
  chooseSegmentA();
  if (HasFatalFailure()) return;
  const auto [box, text] = readBox();
  EXPECT_NE(text.find("Settings well done!"), std::string::npos) << text;
  const std::vector<SimulatorRecord> records = testing::waitForSimulatorRecords(lab().path("a.log"), 4, 5s);
  ASSERT_GE(records.size(), 4u) << "Find's query, the Assign command's, then the two records";
  EXPECT_EQ(records[2].to, a.segmentAddress) << "the device found";
  ASSERT_TRUE(keys(box, {"Return"}));
  ASSERT_TRUE(historyHasLines(2, 20s)) << "no verification line";
  ASSERT_TRUE(keys(window, {"Escape"}));
  EXPECT_EQ(program->waitExit(10s), 0) << program->errorOutput();

  const std::vector<commission::HistoryEntry> entries = testing::labHistory(lab());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].mac, "00-20-4A-12-34-56");
  EXPECT_EQ(entries[0].ip, ip);
  EXPECT_EQ(entries[0].verification, "confirmed");
}

// A technician's whole form, typed over the presets of Netvell.config from the keyboard alone:
// what reaches the device is exactly what was typed.
TEST_F(AppNetTest, EveryFieldTypedOverThePresetsReachesTheDeviceExactly) {
  const Segment& a = topology().a;
  ASSERT_NE(simulate(a, {"02:1B:4A:7C:9D:E3@" + a.segmentAddress}, "a.log"), nullptr);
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
  ASSERT_NE(simulate(a, {std::string(kMac) + "@" + a.segmentAddress}, "a.log"), nullptr);
  LabProcess* program = startProgram(a.prefix + ".50", a.hostAddress);
  ASSERT_NE(program, nullptr);
  const std::string window = waitForWindow(kCaption);
  ASSERT_FALSE(window.empty()) << "the main window did not show\n" << program->errorOutput();

  assignThroughSegmentA(window);
  if (HasFatalFailure()) return;
  // The worker now waits for the replies: close the window under it.
  ASSERT_TRUE(keys(window, {"Escape"}));
  EXPECT_EQ(program->waitExit(10s), 0) << program->errorOutput();
  // The worker ended with its process: whatever it sent is in the log once the log is quiet.
  const auto records = testing::waitForSimulatorLog(
      lab().path("a.log"), [](const std::vector<SimulatorRecord>&) { return false; }, 300ms);
  ASSERT_FALSE(records.empty()) << "the query was heard";
  for (const SimulatorRecord& record : records) {
    EXPECT_EQ(record.length, kDiscoveryQuery.size()) << "no record after the program ended";
  }
}

}  // namespace
}  // namespace netvell
