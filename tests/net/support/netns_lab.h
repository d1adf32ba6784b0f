#pragma once

// Test networks of our own, for tests that send real datagrams.
//
// A NetnsLab makes network namespaces (named "nvl<pid>-<n>-<role>", so parallel runs never
// collide), veth pairs, addresses and routes with `ip`, starts processes inside namespaces,
// and tears all of it down in its destructor, also when a test fails or throws. Namespaces
// left by dead earlier runs are removed when the first lab of a process starts. Nothing is
// ever made in, or sent through, the namespace the test runs in.
//
// Use it through the fixtures:
//
//   class DiscoveryTest : public netvell::testing::NetnsTopologyTest {};
//   TEST_F(DiscoveryTest, DeviceAnswers) {
//     const StandardTopology& net = topology();   // host + segments a and b
//     LabProcess* sim = simulate(net.a, {"02:00:00:00:00:01@10.77.1.2"}, "a.log");
//     ASSERT_NE(sim, nullptr);                     // it printed "ready"
//     NamespaceScope inHost(net.host);             // this thread now works in the host
//     ASSERT_TRUE(inHost.entered());
//     ...  // sockets made now live in the host namespace
//     auto records = waitForSimulatorRecords(lab().path("a.log"), 1, std::chrono::seconds(3));
//   }
//
// When namespaces cannot be made (not root, no `ip`), the fixtures skip the test with the
// reason, or fail it when the environment variable CI is "true".

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace netvell::testing {

// Why this machine cannot make test namespaces; empty when it can. Checked once per process.
std::string netnsUnavailableReason();

// What the program to start is and where it runs.
struct ProcessSpec {
  ProcessSpec(std::string netns, std::vector<std::string> arguments)
      : ns(std::move(netns)), argv(std::move(arguments)) {}

  std::string ns;                        // namespace to run in (as NetnsLab names it)
  std::vector<std::string> argv;         // argv[0]: the program (a path, or a name on PATH)
  std::string workingDirectory;          // empty: the test's own
  std::vector<std::string> environment;  // "NAME=value" entries added to the test's own
  std::string stdinText;                 // written to the program's stdin, which then closes
  std::string readyLine = "ready";       // start() waits for this stdout line; empty: no wait
  std::chrono::milliseconds readyTimeout{5000};
};

// A process started inside a namespace. Its stdout and stderr are captured in memory.
// It is killed if the thread that started it ends, so start processes from the test's thread.
class LabProcess {
 public:
  ~LabProcess();
  LabProcess(const LabProcess&) = delete;
  LabProcess& operator=(const LabProcess&) = delete;

  pid_t pid() const { return pid_; }
  // Waits until stdout holds the line `line` (false at the timeout or when stdout ended).
  bool waitForLine(const std::string& line, std::chrono::milliseconds timeout);
  std::string output() const;       // stdout so far
  std::string errorOutput() const;  // stderr so far
  // Waits for the process to end by itself: its exit status (128 + signal when killed by
  // one), or -1 at the timeout (it keeps running).
  int waitExit(std::chrono::milliseconds timeout);
  // SIGTERM, after one second SIGKILL; returns the exit status as waitExit does. Idempotent.
  int stop();

 private:
  friend class NetnsLab;
  LabProcess() = default;
  void readOutput(int outFd, int errFd);

  pid_t pid_ = -1;
  int pidFd_ = -1;
  int exitStatus_ = -1;
  bool reaped_ = false;
  std::thread reader_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::string out_;
  std::string err_;
  bool outputEnded_ = false;
};

// Namespaces, links and processes of one test. Failures of `ip` are reported with
// ADD_FAILURE (with the command and its output) and a false result.
class NetnsLab {
 public:
  NetnsLab();
  ~NetnsLab();
  NetnsLab(const NetnsLab&) = delete;
  NetnsLab& operator=(const NetnsLab&) = delete;

  // A new namespace with `lo` up; its full name (empty on failure).
  std::string addNamespace(const std::string& role);
  // Runs `ip -n <ns> <args>` (args split at blanks), e.g. ip(ns, "route add default via 10.77.2.2").
  bool ip(const std::string& ns, const std::string& args);
  // A veth pair from interface `nameA` in `nsA` to `nameB` in `nsB`, both up.
  bool addVeth(const std::string& nsA, const std::string& nameA, const std::string& nsB,
               const std::string& nameB);
  // Adds an address in CIDR form ("10.77.1.2/24") to an interface.
  bool addAddress(const std::string& ns, const std::string& interfaceName, const std::string& cidr);

  // Starts a program in a namespace; null (with a failure added) when it could not start or
  // did not print its ready line in time. The lab owns it and stops it before teardown.
  LabProcess* start(ProcessSpec spec);

  // A path in the lab's own temporary directory, removed at teardown.
  std::string path(const std::string& fileName) const;

 private:
  std::vector<std::string> namespaces_;
  std::vector<std::unique_ptr<LabProcess>> processes_;
  std::string directory_;
};

// One segment of the standard topology: a veth from the host to a segment namespace.
struct Segment {
  std::string ns;                // the segment's namespace, where devices live
  std::string hostInterface;     // the host side: "lab-a" or "lab-b"
  std::string hostAddress;       // "10.77.1.1" or "10.77.2.1" (/24)
  std::string segmentInterface;  // the segment side: "uplink"
  std::string segmentAddress;    // "10.77.1.2" or "10.77.2.2" (/24), free for a device
  std::string prefix;            // "10.77.1" or "10.77.2": build further addresses from it
};

// A host namespace with `lo` up and two adapters (3 interfaces, as the adapter choice needs),
// each to its own segment namespace. The host has no default route.
struct StandardTopology {
  std::string host;
  Segment a;
  Segment b;
};

// Builds the standard topology in `lab`; false (failures added) when it could not.
bool buildStandardTopology(NetnsLab& lab, StandardTopology& topology);

// Moves the calling thread into a namespace for the scope's lifetime (setns), and back.
// Sockets keep the namespace they were made in, and threads started inside inherit it.
class NamespaceScope {
 public:
  explicit NamespaceScope(const std::string& ns);
  ~NamespaceScope();
  NamespaceScope(const NamespaceScope&) = delete;
  NamespaceScope& operator=(const NamespaceScope&) = delete;
  bool entered() const { return entered_; }

 private:
  int original_ = -1;
  bool entered_ = false;
};

// One datagram the device simulator received, as it logged it.
struct SimulatorRecord {
  std::size_t length = 0;
  std::vector<std::uint8_t> bytes;
  std::string from;      // sender address, dotted
  std::uint16_t fromPort = 0;
  std::string to;        // the datagram's destination address, dotted (255.255.255.255 for a broadcast)
  std::string local;     // the address of the simulator's socket that took it (0.0.0.0: the wildcard one)
};

// The simulator's log: one JSON object per line. Lines that do not parse are left out.
std::vector<SimulatorRecord> readSimulatorLog(const std::string& path);
// Parses one line of that log; false when it is not a record.
bool parseSimulatorRecord(const std::string& line, SimulatorRecord& record);
// Reads the log until `done` holds for its records or the timeout passes (woken by inotify,
// not by polling); returns the records last read.
std::vector<SimulatorRecord> waitForSimulatorLog(
    const std::string& path, const std::function<bool(const std::vector<SimulatorRecord>&)>& done,
    std::chrono::milliseconds timeout);
std::vector<SimulatorRecord> waitForSimulatorRecords(const std::string& path, std::size_t count,
                                                     std::chrono::milliseconds timeout);

// The device simulator's path, from the environment variable NETVELL_DEVSIM that the test
// registration sets (empty when unset).
std::string simulatorPath();

// Fixture: a lab per test; skips (or under CI=true fails) when namespaces cannot be made.
class NetnsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  NetnsLab& lab() { return *lab_; }
  // Starts the device simulator in `segment` with its devices ("MAC@ADDRESS"), logging to the
  // lab's file `logName`, ending by itself after a minute; `options` come last, so an
  // "--exit-after" among them wins. Null (with a failure added) when it did not start.
  LabProcess* simulate(const Segment& segment, const std::vector<std::string>& devices,
                       const std::string& logName, const std::vector<std::string>& options = {});

 private:
  std::unique_ptr<NetnsLab> lab_;
};

// Fixture: NetnsTest with the standard topology built before the test body.
class NetnsTopologyTest : public NetnsTest {
 protected:
  void SetUp() override;
  const StandardTopology& topology() const { return topology_; }

 private:
  StandardTopology topology_;
};

}  // namespace netvell::testing
