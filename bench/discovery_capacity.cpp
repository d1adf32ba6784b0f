// Discovery capacity: of N devices that answer one discovery query in a single burst, how many
// are in the device table when the setup worker looks its device up (2001 ms after its start)?
//
// Each run is a whole normal-mode assignment through the command-line front end's code: a
// real XportManager on the Linux socket layer in the host namespace of a test topology, the
// real 500 ms pause after the query, the notification queue dispatched on the owning thread
// only after that pause, and a simulator in the segment namespace answering for N devices at
// once. The worker looks for the last device of the burst. Every N runs twice: with the socket
// layer's drain (the program's default) and with the kernel's default receive handling, as the
// original platform receives. Needs root; everything that is sent stays in the namespaces made
// here, which are removed at the end.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "assign/linux_adapter_locks.h"
#include "bench/bench_support.h"
#include "bench/kernel_buffer_socket_layer.h"
#include "commission/linux_history_file.h"
#include "commission/linux_run_context.h"
#include "link/mac_text.h"
#include "link/net/errno_text.h"
#include "link/net/linux_interface_tables.h"
#include "link/net/linux_reachability_probe.h"
#include "link/net/posix_socket_layer.h"
#include "link/xport_manager.h"
#include "tests/net/support/netns_lab.h"
#include "tools/cli/cli_commands.h"

namespace {

using namespace netvell;

constexpr const char* kName = "netvell_bench_discovery_capacity";
constexpr std::size_t kQueueLimit = 32u << 20;  // the program's default

// The worker's clock: real time. After each sleep (the last ends right before the lookup) it
// notes how many devices the table holds.
class TableWatchingClock final : public Clock {
 public:
  explicit TableWatchingClock(XportManager& manager) : manager_(manager) {}
  TimePoint now() override { return std::chrono::steady_clock::now(); }
  void sleepFor(std::chrono::milliseconds duration) override {
    std::this_thread::sleep_for(duration);
    atLookup.store(manager_.getDevices().size());
  }
  std::atomic<std::size_t> atLookup{0};

 private:
  XportManager& manager_;
};

struct Outcome {
  bool ran = false;
  std::size_t atLookup = 0;
  bool found = false;     // the worker found the last device and delivered both records
  std::size_t atEnd = 0;  // in the table when the run ended
  std::uint64_t kernelDrops = 0;  // datagrams the kernel dropped for a full receive buffer
  std::uint64_t queueDrops = 0;   // datagrams the drain dropped for a full queue
};

// The UDP RcvbufErrors counter of the calling thread's namespace.
std::uint64_t receiveBufferErrors() {
  std::ifstream snmp("/proc/thread-self/net/snmp");
  std::string names;
  std::string values;
  while (std::getline(snmp, names) && std::getline(snmp, values)) {
    if (names.rfind("Udp: ", 0) != 0) {
      continue;
    }
    std::istringstream nameWords(names);
    std::istringstream valueWords(values);
    std::string name;
    std::string value;
    while (nameWords >> name && valueWords >> value) {
      if (name == "RcvbufErrors") {
        return std::stoull(value);
      }
    }
  }
  return 0;
}

std::string octetText(unsigned value) { return macOctetText(static_cast<std::uint8_t>(value & 0xFFu)); }

cli::AssignRequest requestFor(const netvell::testing::Segment& segment, std::size_t devices) {
  cli::AssignRequest request;
  request.model = "Velmar K-3320-11";
  const auto last = static_cast<unsigned>(devices - 1);
  request.macOctets = {"02", "00", "00", "00", octetText(last >> 8), octetText(last)};
  request.ip = *cli::parseAddress(segment.prefix + ".200");
  request.mask = *cli::parseAddress("255.255.255.0");
  request.gateway = *cli::parseAddress(segment.hostAddress);
  request.adapter = segment.hostInterface;
  return request;
}

// `makeLayer` makes the socket layer under test; it is called in the host namespace.
template <typename MakeLayer>
Outcome runOnce(netvell::testing::NetnsLab& lab, const netvell::testing::StandardTopology& net, std::size_t devices,
                MakeLayer makeLayer) {
  const netvell::testing::Segment& a = net.a;
  netvell::testing::LabProcess* simulator =
      lab.start({a.ns,
                 {NETVELL_DEVSIM_PATH, "--device", "02:00:00:00:00:00@" + a.segmentAddress,
                  "--devices", std::to_string(devices), "--exit-after", "60000"}});
  if (simulator == nullptr) {
    return {};
  }
  Outcome outcome;
  {
    netvell::testing::NamespaceScope inHost(net.host);
    const auto layer = makeLayer();
    auto& sockets = *layer;
    SteadyClock clock;
    LinuxInterfaceTables tables;
    ErrnoText errorText;
    XportManager manager(LinkPorts{sockets, clock, tables, errorText});
    TableWatchingClock workerClock(manager);
    LinuxReachabilityProbe probe;
    LinuxAdapterLocks adapterLocks;
    commission::LinuxHistoryFile history(commission::historyPath());
    const commission::RunContext context = commission::linuxRunContext();
    std::ostringstream out;
    std::ostringstream err;
    const std::uint64_t errorsBefore = receiveBufferErrors();
    const int status =
        cli::runRequest(requestFor(a, devices),
                        cli::CliPorts{manager, tables, errorText, probe, workerClock,
                                      cli::Terminal{out, err, -1, false}, -1, SettingFiles{},
                                      adapterLocks, sockets, false, history, context});
    outcome = Outcome{inHost.entered(), workerClock.atLookup.load(), status == cli::kExitDone,
                      manager.getDevices().size(), receiveBufferErrors() - errorsBefore,
                      sockets.droppedDatagrams()};
  }
  simulator->stop();
  return outcome;
}

std::string sysctl(const char* path) {
  std::ifstream file(path);
  std::string value;
  std::getline(file, value);
  return value;
}

}  // namespace

int main() {
  netvell::testing::NetnsLab lab;
  netvell::testing::StandardTopology net;
  if (!bench::standardTopologyBuilt(kName, lab, net)) {
    return 1;
  }
  std::printf("discovery capacity: one query, N answers in one burst from one segment; the worker\n"
              "looks for the last device of the burst 2001 ms after its start\n");
  std::printf("kernel: net.core.rmem_default %s, net.core.rmem_max %s\n",
              sysctl("/proc/sys/net/core/rmem_default").c_str(),
              sysctl("/proc/sys/net/core/rmem_max").c_str());
  std::printf("%-8s %-34s %10s %11s %8s %12s %11s\n", "devices", "receive handling", "at lookup",
              "last found", "at end", "kernel drops", "queue drops");
  bool allRan = true;
  for (const std::size_t devices : {100u, 1000u, 10000u}) {
    const auto print = [&](const char* label, const Outcome& outcome) {
      allRan = allRan && outcome.ran;
      std::printf("%-8zu %-34s %10zu %11s %8zu %12llu %11llu\n", devices, label, outcome.atLookup,
                  outcome.found ? "yes" : "no", outcome.atEnd,
                  static_cast<unsigned long long>(outcome.kernelDrops),
                  static_cast<unsigned long long>(outcome.queueDrops));
      std::fflush(stdout);
    };
    print("drain pump (default)", runOnce(lab, net, devices, [] {
            return std::make_unique<PosixSocketLayer>(kReceiveBufferSize, kQueueLimit);
          }));
    print("kernel default (original platform)",
          runOnce(lab, net, devices, [] { return std::make_unique<bench::KernelBufferSocketLayer>(); }));
  }
  return allRan ? 0 : 1;
}
