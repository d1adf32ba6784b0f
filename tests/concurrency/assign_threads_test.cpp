#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "assign/assign_command.h"
#include "link/mac_text.h"
#include "link/net/address_text.h"
#include "link/notification_queue.h"
#include "link/xport_manager.h"
#include "tests/fakes/discovery_reply.h"
#include "tests/fakes/fake_adapter_locks.h"
#include "tests/fakes/fake_assign_dialog.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/fake_interface_tables.h"
#include "tests/fakes/fake_reachability_probe.h"
#include "tests/fakes/fake_socket_layer.h"
#include "tests/fakes/fake_user.h"
#include "tools/cli/joining_worker_launcher.h"

namespace netvell::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* kAdapterName = "LAN 1";
constexpr const char* kAdapterIp = "192.168.72.10";
constexpr auto kPatience = 20s;  // only reached when something hangs

struct Device {
  MacId mac;
  const char* ip;
};
const Device kDeviceA{{0x00, 0x20, 0x4A, 0x00, 0x00, 0x0A}, "192.168.72.50"};
const Device kDeviceB{{0x00, 0x20, 0x4A, 0x00, 0x00, 0x0B}, "192.168.72.51"};
const Device kChatty{{0x00, 0x20, 0x4A, 0x00, 0x00, 0x0C}, "192.168.72.52"};

// The devices on the segment, on a thread of their own as the socket layer's pump is: every
// discovery query gets the replies of A and B on the socket that sent it; while `chatter` is
// on, a third device keeps answering too, so that the table grows while workers search it.
class Segment {
 public:
  explicit Segment(FakeSocketLayer& sockets) : sockets_(sockets), thread_([this] { run(); }) {}
  ~Segment() {
    stop_ = true;
    thread_.join();
  }
  std::atomic<bool> chatter{false};

 private:
  void run() {
    std::size_t seen = 0;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!stop_ && std::chrono::steady_clock::now() < deadline) {
      const auto sent = sockets_.sent();
      for (; seen < sent.size(); ++seen) {
        if (sent[seen].bytes.size() == kDiscoveryQuery.size()) {
          sockets_.deliver(sent[seen].socket, discoveryReply(kDeviceA.mac), inetAddr(kDeviceA.ip));
          sockets_.deliver(sent[seen].socket, discoveryReply(kDeviceB.mac), inetAddr(kDeviceB.ip));
          lastQuerySocket_ = sent[seen].socket;
        }
      }
      if (chatter && lastQuerySocket_ != kInvalidSocket) {
        sockets_.deliver(lastQuerySocket_, discoveryReply(kChatty.mac), inetAddr(kChatty.ip));
      }
      std::this_thread::sleep_for(200us);
    }
  }

  FakeSocketLayer& sockets_;
  std::atomic<bool> stop_{false};
  SocketHandle lastQuerySocket_ = kInvalidSocket;
  std::thread thread_;
};

// The program's threads over fakes: this test's thread is the dialog thread; it runs the
// Assign commands and dispatches the notifications that the segment's thread posts.
class AssignThreadsTest : public ::testing::Test {
 protected:
  AssignThreadsTest() {
    workerClock.holdSleeps();
    tables.list({.systemName = "eth-test", .friendlyName = kAdapterName, .address = kAdapterIp});
    manager.setWindow(&queue);
    shared.xportManager = &manager;
    shared.progressBar = &bar;
    dialog.offered = {AdapterCandidate{"eth-test", kAdapterName, "Test adapter", kAdapterIp,
                                       "255.255.255.0", "192.168.72.254"}};
    dialog.form.deviceModel = "Velmar K-3320-11";
    dialog.form.newIp = 0xC0A848DF;
    dialog.form.newNetmask = 0xFFFFFF00;
    dialog.form.newGateway = 0xC0A848FE;
    dialog.form.newIpText = "192.168.72.223";
  }
  ~AssignThreadsTest() override {
    // A test that stopped early must not leave a worker waiting at the gate for ever.
    workerClock.letEveryoneGo();
    launcher.join();
  }

  AssignEnd assign(const Device& device) {
    for (std::size_t index = 0; index < kMacLength; ++index) {
      dialog.form.macOctets[index] = macOctetText(device.mac[index]);
    }
    return RunAssignCommand(AssignPorts{dialog, boxes, probe, launcher, shared, adapterLocks});
  }

  // Dispatches on the dialog thread until `done` holds; false when it never does.
  template <typename Done>
  bool dispatchUntil(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      queue.dispatchFor(manager, 2ms);
    }
    return true;
  }

  bool listed(const Device& device) const {
    const auto devices = manager.getDevices();
    return std::any_of(devices.begin(), devices.end(),
                       [&](const DeviceEntry& entry) { return entry.mac == device.mac; });
  }

  // The lengths of the datagrams sent to `device`, in order.
  std::vector<std::size_t> sentTo(const Device& device) const {
    std::vector<std::size_t> lengths;
    for (const auto& sent : sockets.sent()) {
      if (sent.destination == inetAddr(device.ip)) lengths.push_back(sent.bytes.size());
    }
    return lengths;
  }

  FakeSocketLayer sockets;
  FakeClock linkClock;
  FakeInterfaceTables tables;
  FakeErrorText errorText;
  NotificationQueue queue;
  XportManager manager{LinkPorts{sockets, linkClock, tables, errorText}};
  SharedValues shared;
  FakeMessageBoxes boxes;
  FakeProgressBar bar;
  FakeClock workerClock;  // each sleeper waits until the test lets it go
  cli::JoiningWorkerLauncher launcher{WorkerPorts{shared, boxes, workerClock}};
  FakeAssignDialog dialog{bar};
  FakeReachabilityProbe probe;
  FakeAdapterLocks adapterLocks;
  Segment segment{sockets};
};

const FakeMessageBoxes::Shown kWellDone{"Settings well done!", BoxType::Information};

const FakeMessageBoxes::Shown kStillRunning{
    "An assignment is still running. Please wait until it has finished.", BoxType::Warning};

TEST_F(AssignThreadsTest, SecondCommandWhileAWorkerRunsIsRefusedAndTouchesNothingOfIt) {
  ASSERT_EQ(assign(kDeviceA), AssignEnd::HandedOver);
  ASSERT_TRUE(workerClock.waitForSleepers(1, kPatience));
  ASSERT_TRUE(dispatchUntil([&] { return listed(kDeviceA); }));
  const auto openBefore = sockets.openSockets();
  const auto positionsBefore = bar.positions();

  // Refused before it closes the worker's sockets, empties its table or moves its bar.
  EXPECT_EQ(assign(kDeviceB), AssignEnd::StillRunning);
  EXPECT_EQ(boxes.shown(), std::vector<FakeMessageBoxes::Shown>{kStillRunning});
  EXPECT_EQ(sockets.openSockets(), openBefore);
  EXPECT_TRUE(listed(kDeviceA));
  EXPECT_EQ(bar.positions(), positionsBefore);

  // The first run still reaches its device while replies keep streaming in.
  segment.chatter = true;
  workerClock.letGo(1);
  ASSERT_TRUE(dispatchUntil([&] { return !launcher.running(); }));
  launcher.join();
  segment.chatter = false;
  EXPECT_EQ(boxes.shown(), (std::vector<FakeMessageBoxes::Shown>{kStillRunning, kWellDone}));
  EXPECT_EQ(sentTo(kDeviceA), (std::vector<std::size_t>{124, 130}));
  EXPECT_TRUE(sentTo(kDeviceB).empty());

  // Once it has ended, the next command runs.
  ASSERT_EQ(assign(kDeviceB), AssignEnd::HandedOver);
  ASSERT_TRUE(workerClock.waitForSleepers(2, kPatience));
  ASSERT_TRUE(dispatchUntil([&] { return listed(kDeviceB); }));
  workerClock.letGo(2);
  ASSERT_TRUE(dispatchUntil([&] { return !launcher.running(); }));
  launcher.join();
  EXPECT_EQ(sentTo(kDeviceB), (std::vector<std::size_t>{124, 130}));
}

// However the worker ends, its run and its adapter are free for the next command.
TEST_F(AssignThreadsTest, WorkerReleasesItsRunAndItsAdapterOnEveryPath) {
  struct Row {
    const char* name;
    Device target;
    std::optional<long> sendResult;  // from the lookup on
    const char* box;
  };
  const Device unknown{{0x00, 0x20, 0x4A, 0x00, 0x00, 0x0F}, "192.168.72.59"};
  const Row rows[] = {
      {"delivered", kDeviceA, std::nullopt, "Settings well done!"},
      {"device_not_found", unknown, std::nullopt, "Device Not Found!"},
      {"record0_rejected", kDeviceA, -1, "Setup-Record0 send failed!"},
  };
  int sleeper = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    sockets.sendResult.reset();
    ASSERT_EQ(assign(row.target), AssignEnd::HandedOver);
    ASSERT_TRUE(workerClock.waitForSleepers(++sleeper, kPatience));
    ASSERT_TRUE(dispatchUntil([&] { return listed(kDeviceA); }));
    EXPECT_TRUE(shared.assignRuns.running());
    EXPECT_TRUE(adapterLocks.held("eth-test"));
    sockets.sendResult = row.sendResult;
    workerClock.letGo(sleeper);
    ASSERT_TRUE(dispatchUntil([&] { return !launcher.running(); }));
    launcher.join();
    ASSERT_FALSE(boxes.shown().empty());
    EXPECT_EQ(boxes.shown().back().text, row.box);
    EXPECT_FALSE(shared.assignRuns.running());
    EXPECT_FALSE(adapterLocks.held("eth-test"));
  }
}

}  // namespace
}  // namespace netvell::testing
