// Faults during a normal-mode assignment over a real network: the Assign command with a real
// XportManager on the Linux socket layer and the Linux interface tables in the host namespace
// of the standard topology, the notification queue dispatched on this (the owning) thread,
// the worker on a thread of its own, and simulated devices in the segment namespaces.
#include <atomic>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

#include "adapters/adapter_question_box.h"
#include "assign/assign_command.h"
#include "assign/linux_adapter_locks.h"
#include "link/datagrams.h"
#include "link/net/errno_text.h"
#include "link/net/linux_interface_tables.h"
#include "link/net/linux_reachability_probe.h"
#include "link/net/posix_socket_layer.h"
#include "link/notification_queue.h"
#include "tests/fakes/fake_assign_dialog.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/fake_user.h"
#include "tests/net/support/netns_lab.h"
#include "tools/cli/joining_worker_launcher.h"
#include "tools/cli/terminal_assign_dialog.h"

namespace netvell {
namespace {

using namespace std::chrono_literals;
using testing::FakeClock;
using testing::FakeMessageBoxes;
using testing::FakeProgressBar;
using testing::LabProcess;
using testing::Segment;
using testing::SimulatorRecord;

using Shown = FakeMessageBoxes::Shown;

constexpr const char* kMac = "00:20:4A:12:34:56";
constexpr const char* kNotFound = "Device Not Found!";
constexpr const char* kDone = "Settings well done!";

class AssignFaultTest : public testing::NetnsTopologyTest {
 protected:
  void SetUp() override {
    NetnsTopologyTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_FALSE(testing::simulatorPath().empty()) << "NETVELL_DEVSIM is not set";
    inHost_ = std::make_unique<testing::NamespaceScope>(topology().host);
    ASSERT_TRUE(inHost_->entered());
    manager_ = std::make_unique<XportManager>(LinkPorts{sockets_, clock_, tables_, errorText_});
    manager_->takeErrorLog();  // no configuration file here
    manager_->setWindow(&queue_);
    shared_.xportManager = manager_.get();
    shared_.progressBar = &bar_;
    const Segment& a = topology().a;
    adapterName_ = a.hostInterface;
    dialog_.chooser = [this](std::vector<AdapterCandidate>& adapters) {
      std::ostringstream ignored;
      return cli::chooseAdapterOnTerminal(adapterName_, adapters,
                                          ChoicePorts{tables_, errorText_, boxes_, question_}, ignored);
    };
    dialog_.form.deviceModel = "Velmar K-3320-11";
    dialog_.form.macOctets = {"00", "20", "4A", "12", "34", "56"};
    dialog_.form.newIpText = a.prefix + ".50";
    dialog_.form.newIp = 0x0A4D0132;  // 10.77.1.50
    dialog_.form.newNetmask = 0xFFFFFF00;
    dialog_.form.newGateway = 0x0A4D0101;
  }

  void TearDown() override {
    if (manager_) manager_->closeSockets();
    manager_.reset();
    inHost_.reset();
    NetnsTopologyTest::TearDown();
  }


  // Runs the command, then dispatches notifications on this thread while the worker runs.
  // `whileRunning` runs on this thread once the command has handed over, as a second press.
  AssignEnd run(const std::function<void(WorkerLauncher&)>& whileRunning = {}) {
    cli::JoiningWorkerLauncher launcher({shared_, boxes_, workerClock_});
    const AssignEnd end = assign(launcher);
    if (whileRunning) whileRunning(launcher);
    while (launcher.running()) dispatched_ += queue_.dispatchFor(*manager_, 20ms);
    launcher.join();
    return end;
  }

  AssignEnd assign(WorkerLauncher& launcher) {
    return RunAssignCommand({dialog_, boxes_, *probe_, launcher, shared_, adapterLocks_});
  }

  // Runs notifications until the table holds `count` entries or `limit` passes.
  std::size_t dispatchUntil(std::size_t count, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (manager_->getDevices().size() < count && std::chrono::steady_clock::now() < deadline) {
      queue_.dispatchFor(*manager_, 20ms);
    }
    return manager_->getDevices().size();
  }

  // Waits, on the worker, until the device's answer is in the table (bounded).
  void awaitAnswerInTable() {
    const auto deadline = std::chrono::steady_clock::now() + 30s;  // only reached when something hangs
    while (manager_->getDevices().empty() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(10ms);
    }
  }

  // What the simulator of `segment` heard, once nothing more is on its way.
  std::vector<SimulatorRecord> heard(const Segment& segment) {
    return testing::waitForSimulatorLog(
        lab().path(segment.ns + ".log"), [](const std::vector<SimulatorRecord>&) { return false; }, 300ms);
  }

  static std::vector<std::size_t> lengths(const std::vector<SimulatorRecord>& records) {
    std::vector<std::size_t> result;
    for (const SimulatorRecord& record : records) result.push_back(record.length);
    return result;
  }

  XportManager& manager() { return *manager_; }

  PosixSocketLayer sockets_;
  SteadyClock clock_;
  LinuxInterfaceTables tables_;
  ErrnoText errorText_;
  NotificationQueue queue_;
  FakeMessageBoxes boxes_;
  AdapterQuestionBox question_{boxes_};
  FakeProgressBar bar_;
  SharedValues shared_;
  FakeClock workerClock_{FakeClock::Time::Real};  // its wait is the only sleep before the lookup
  LinuxAdapterLocks adapterLocks_;
  LinuxReachabilityProbe defaultProbe_{{ProbeMethod::IcmpRaw}, 300ms};
  ReachabilityProbe* probe_ = &defaultProbe_;
  // The adapter choice over the Linux interface tables, confirming this adapter by name.
  std::string adapterName_;
  testing::FakeAssignDialog dialog_{bar_};
  std::atomic<std::size_t> dispatched_{0};

 private:
  std::unique_ptr<testing::NamespaceScope> inHost_;
  std::unique_ptr<XportManager> manager_;
};

// The host's adapter loses its address, or goes down, once the adapter is chosen or once the
// device has answered: the user is told, nothing reaches the device, nothing hangs.
struct LinkFault {
  const char* name;
  bool afterDiscovery;  // else right after the adapter choice
  const char* ipCommand;  // run in the host namespace; %s: the adapter
  const char* box;
};

void PrintTo(const LinkFault& fault, std::ostream* out) { *out << fault.name; }

class AdapterFaultTest : public AssignFaultTest, public ::testing::WithParamInterface<LinkFault> {};

TEST_P(AdapterFaultTest, IsReportedAndNothingReachesTheDevice) {
  const LinkFault& fault = GetParam();
  const Segment& a = topology().a;
  ASSERT_NE(simulate(a, {std::string(kMac) + "@" + a.segmentAddress}, a.ns + ".log"), nullptr);
  std::string command = fault.ipCommand;
  command.replace(command.find("%s"), 2, a.hostInterface);
  if (const std::size_t at = command.find("%a"); at != std::string::npos) command.replace(at, 2, a.hostAddress);
  const auto inject = [this, command] { EXPECT_TRUE(lab().ip(topology().host, command)); };
  if (fault.afterDiscovery) {
    workerClock_.afterSleep(1, [this, inject] {
      awaitAnswerInTable();
      inject();
    });
  } else {
    dialog_.onChoose = inject;
  }

  EXPECT_EQ(run(), AssignEnd::HandedOver);

  EXPECT_EQ(boxes_.shown(), (std::vector<Shown>{{fault.box, BoxType::Warning}}));
  EXPECT_EQ(bar_.positions().back(), 0);
  const std::vector<SimulatorRecord> records = heard(a);
  EXPECT_LE(records.size(), 1u) << "at most the query reached the device";
  for (const SimulatorRecord& record : records) EXPECT_EQ(record.length, kDiscoveryQuery.size());
}

INSTANTIATE_TEST_SUITE_P(
    Moments, AdapterFaultTest,
    ::testing::Values(
        LinkFault{"AddressRemovedAfterTheChoice", false, "address del %a/24 dev %s", kNotFound},
        LinkFault{"LinkDownAfterTheChoice", false, "link set %s down", kNotFound},
        LinkFault{"AddressRemovedBeforeTheLookup", true, "address del %a/24 dev %s",
                  "Setup-Record0 send failed!"},
        LinkFault{"LinkDownBeforeTheLookup", true, "link set %s down", "Setup-Record0 send failed!"}),
    [](const ::testing::TestParamInfo<LinkFault>& row) { return std::string(row.param.name); });

// A second press for a device behind the other adapter, while the first run's worker waits:
// the same MAC-ID answers on both segments, so a run that mixed adapters would show.
TEST_F(AssignFaultTest, SecondCommandOnAnotherAdapterWhileAWorkerRunsNeverSendsThroughIt) {
  const Segment& a = topology().a;
  const Segment& b = topology().b;
  ASSERT_NE(simulate(a, {std::string(kMac) + "@" + a.segmentAddress}, a.ns + ".log"), nullptr);
  ASSERT_NE(simulate(b, {std::string(kMac) + "@" + b.segmentAddress}, b.ns + ".log"), nullptr);

  AssignEnd second = AssignEnd::HandedOver;
  EXPECT_EQ(run([&](WorkerLauncher& launcher) {
              adapterName_ = b.hostInterface;
              dialog_.form.newIpText = b.prefix + ".50";
              second = assign(launcher);
            }),
            AssignEnd::HandedOver);

  EXPECT_EQ(second, AssignEnd::StillRunning);
  EXPECT_EQ(boxes_.shown(),
            (std::vector<Shown>{
                {"An assignment is still running. Please wait until it has finished.",
                 BoxType::Warning},
                {kDone, BoxType::Information}}));
  const std::vector<SimulatorRecord> onA = heard(a);
  EXPECT_EQ(lengths(onA), (std::vector<std::size_t>{kDiscoveryQuery.size(), kSetupRecord0Length,
                                                    kSetupRecord7Length}));
  for (const SimulatorRecord& record : onA) EXPECT_EQ(record.from, a.hostAddress);
  EXPECT_TRUE(heard(b).empty()) << "nothing, not even a query, went out through b";
}

TEST_F(AssignFaultTest, SilentDeviceIsNotFoundAndGetsNothingButTheQuery) {
  const Segment& a = topology().a;
  ASSERT_NE(simulate(a, {std::string(kMac) + "@" + a.segmentAddress}, a.ns + ".log", {"--silent"}), nullptr);

  EXPECT_EQ(run(), AssignEnd::HandedOver);

  EXPECT_EQ(boxes_.shown(), (std::vector<Shown>{{kNotFound, BoxType::Warning}}));
  EXPECT_EQ(bar_.positions().back(), 0);
  EXPECT_EQ(lengths(heard(a)), std::vector<std::size_t>{kDiscoveryQuery.size()});
}

// The answer comes after the lookup: it still enters the table, but nobody looks again.
TEST_F(AssignFaultTest, LateAnswerIsNotFoundAndTheLookupIsNotRepeated) {
  const Segment& a = topology().a;
  ASSERT_NE(simulate(a, {std::string(kMac) + "@" + a.segmentAddress}, a.ns + ".log", {"--delay", "4000"}), nullptr);

  EXPECT_EQ(run(), AssignEnd::HandedOver);
  EXPECT_EQ(boxes_.shown(), (std::vector<Shown>{{kNotFound, BoxType::Warning}}));
  ASSERT_EQ(dispatchUntil(1, 10s), 1u) << "the late answer enters the table";

  EXPECT_EQ(boxes_.shown().size(), 1u);
  EXPECT_EQ(lengths(heard(a)), std::vector<std::size_t>{kDiscoveryQuery.size()})
      << "no record follows the late answer";
}

TEST_F(AssignFaultTest, DeviceAnsweringTwiceGetsTheRecordsAtTheEarlierAddress) {
  const Segment& a = topology().a;
  const std::string later = a.prefix + ".3";
  ASSERT_TRUE(lab().addAddress(a.ns, a.segmentInterface, later + "/24"));
  // The simulator answers for its devices in the order given, each twice.
  ASSERT_NE(simulate(a, {std::string(kMac) + "@" + a.segmentAddress, std::string(kMac) + "@" + later}, a.ns + ".log",
                     {"--repeat", "2"}),
            nullptr);

  EXPECT_EQ(run(), AssignEnd::HandedOver);

  EXPECT_EQ(boxes_.shown(), (std::vector<Shown>{{kDone, BoxType::Information}}));
  const std::vector<SimulatorRecord> records = heard(a);
  ASSERT_EQ(lengths(records),
            (std::vector<std::size_t>{kDiscoveryQuery.size(), kSetupRecord0Length, kSetupRecord7Length}))
      << "the records go to one address only";
  EXPECT_EQ(records[1].to, a.segmentAddress);
  EXPECT_EQ(records[2].to, a.segmentAddress);
}

// Junk arrives ahead of the answer, far more than one read at a time would get through; the
// owning thread still dispatches every notification before the worker looks.
TEST_F(AssignFaultTest, FloodOfJunkStillFindsTheDeviceAndEveryNotificationIsDispatchedInTime) {
  const Segment& a = topology().a;
  // Twenty times what the kernel's receive buffer holds.
  constexpr std::size_t kJunk = 5000;
  ASSERT_NE(simulate(a, {std::string(kMac) + "@" + a.segmentAddress}, a.ns + ".log", {"--flood", std::to_string(kJunk)}),
            nullptr);
  // The answer follows the junk from the same socket: once it is in the table, the junk ahead
  // of it has been read. A loaded machine may take longer than the worker's two seconds.
  workerClock_.afterSleep(1, [this] { awaitAnswerInTable(); });

  EXPECT_EQ(run(), AssignEnd::HandedOver);

  EXPECT_EQ(boxes_.shown(), (std::vector<Shown>{{kDone, BoxType::Information}}));
  EXPECT_GE(dispatched_.load(), kJunk + 1) << "a notification for each of the junk and the answer";
  EXPECT_EQ(sockets_.droppedDatagrams(), 0u);
  ASSERT_EQ(manager().getDevices().size(), 1u);
  const std::vector<SimulatorRecord> records = heard(a);
  ASSERT_EQ(lengths(records), (std::vector<std::size_t>{kDiscoveryQuery.size(), kSetupRecord0Length,
                                                        kSetupRecord7Length}));
  EXPECT_EQ(records[1].to, a.segmentAddress);
}

// The most common laptop: the confirmed adapter also carries the default route, and a
// factory-fresh device answers from outside the adapter's subnet. The gateway holds nothing.
TEST_F(AssignFaultTest, OffSubnetDeviceBehindTheAdaptersOwnDefaultRouteGetsBothRecords) {
  const Segment& a = topology().a;
  const std::string factoryAddress = "169.254.5.5";
  ASSERT_TRUE(lab().ip(topology().host, "route add default via " + a.prefix + ".254 dev " + a.hostInterface));
  ASSERT_TRUE(lab().addAddress(a.ns, a.segmentInterface, factoryAddress + "/16"));
  ASSERT_NE(simulate(a, {std::string(kMac) + "@" + factoryAddress}, a.ns + ".log"), nullptr);

  EXPECT_EQ(run(), AssignEnd::HandedOver);

  EXPECT_EQ(boxes_.shown(), (std::vector<Shown>{{kDone, BoxType::Information}}));
  const std::vector<SimulatorRecord> records = heard(a);
  ASSERT_EQ(lengths(records), (std::vector<std::size_t>{kDiscoveryQuery.size(), kSetupRecord0Length,
                                                        kSetupRecord7Length}));
  EXPECT_EQ(records[1].to, factoryAddress);
  EXPECT_EQ(records[2].to, factoryAddress);
}

// A device without an address answers from 0.0.0.0: no record can reach it, and the user is
// told so instead of "Settings well done!".
TEST_F(AssignFaultTest, DeviceAnsweringFromNoAddressEndsInAFailedSend) {
  const Segment& a = topology().a;
  ASSERT_NE(simulate(a, {std::string(kMac) + "@" + a.segmentAddress}, a.ns + ".log", {"--unaddressed"}), nullptr);

  EXPECT_EQ(run(), AssignEnd::HandedOver);

  EXPECT_EQ(boxes_.shown(), (std::vector<Shown>{{"Setup-Record0 send failed!", BoxType::Warning}}));
  EXPECT_EQ(bar_.positions().back(), 0);
  ASSERT_EQ(manager().getDevices().size(), 1u);
  EXPECT_EQ(manager().getDevices()[0].ipText, "0.0.0.0");
  EXPECT_EQ(lengths(heard(a)), std::vector<std::size_t>{kDiscoveryQuery.size()});
}

// Without any permission for ICMP the probe's unprivileged method still finds a host that
// holds the address, and still lets a free address through.
TEST_F(AssignFaultTest, WithoutIcmpTheUnprivilegedProbeStillGuardsTheAddress) {
  const Segment& a = topology().a;
  {
    std::ofstream setting("/proc/sys/net/ipv4/ping_group_range");
    setting << "1 0\n";
  }
  ASSERT_NE(simulate(a, {std::string(kMac) + "@" + a.segmentAddress}, a.ns + ".log"), nullptr);
  LinuxReachabilityProbe unprivileged({ProbeMethod::IcmpDatagram, ProbeMethod::UdpPort}, 1000ms);
  probe_ = &unprivileged;

  dialog_.form.newIpText = a.segmentAddress;
  EXPECT_EQ(run(), AssignEnd::AddressInUse);
  EXPECT_EQ(boxes_.shown(),
            (std::vector<Shown>{{"Device with this IP address is already available!", BoxType::Warning}}));
  EXPECT_TRUE(heard(a).empty());

  dialog_.form.newIpText = a.prefix + ".50";
  EXPECT_EQ(run(), AssignEnd::HandedOver);
  EXPECT_EQ(boxes_.shown().back(), (Shown{kDone, BoxType::Information}));
}

}  // namespace
}  // namespace netvell
