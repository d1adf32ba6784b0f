// The interface tables and the adapter walk over many interfaces: a namespace with 1,000 veth
// adapters (each with an IPv4 address, its peers in a second namespace), where the Linux
// interface tables list the addresses and the information listing, and
// resolveAdapter walks to the last adapter. Several runs each. Needs root; nothing is sent.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>

#include "bench/bench_support.h"
#include "link/net/errno_text.h"
#include "link/net/linux_interface_tables.h"
#include "link/net/posix_socket_layer.h"
#include "link/xport_manager.h"
#include "tests/net/support/netns_lab.h"

namespace {

using namespace netvell;

// Also the prefix of every message on stderr.
constexpr const char* kName = "netvell_bench_adapter_tables";
// The index of each adapter gives its names and its subnet.
constexpr int kAdapters = 1000;
// How many times each of the three steps is timed.
constexpr int kRuns = 7;

// `ip -batch` files that make the adapters in `ns` and bring their peers in `peers` up.
bool writeBatches(const std::string& adapters, const std::string& peers, const std::string& peerNs) {
  std::ofstream here(adapters);
  std::ofstream there(peers);
  for (int index = 0; index < kAdapters; ++index) {
    const std::string name = "v" + std::to_string(index);
    const std::string peer = "p" + std::to_string(index);
    here << "link add " << name << " type veth peer name " << peer << " netns " << peerNs << "\n"
         << "link set " << name << " up\n"
         << "address add 172." << 16 + index / 256 << "." << index % 256 << ".1/24 dev " << name
         << "\n";
    there << "link set " << peer << " up\n";
  }
  // True when both streams took every line.
  return static_cast<bool>(here) && static_cast<bool>(there);
}

double timeMilliseconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void report(const char* what, const std::vector<double>& times) {
  std::printf("%-34s %s\n", what, bench::summaryText(bench::summarize(times), 2, "ms").c_str());
}

}  // namespace

int main() {
  if (!bench::namespacesUsable(kName)) {
    return 1;
  }
  netvell::testing::NetnsLab lab;
  const std::string ns = lab.addNamespace("many");
  const std::string peerNs = lab.addNamespace("peers");
  const std::string adapters = lab.path("adapters.batch");
  const std::string peers = lab.path("peers.batch");
  // The batches are written before either ip run. The adapters' batch names peerNs, so the peers'
  // namespace must exist first.
  if (ns.empty() || peerNs.empty() || !writeBatches(adapters, peers, peerNs) ||
      !lab.ip(ns, "-batch " + adapters) || !lab.ip(peerNs, "-batch " + peers)) {
    std::fprintf(stderr, "%s: the adapters could not be made\n", kName);
    return 1;
  }

  // For the rest of main, the tables and sockets see the namespace's 1,000 adapters, not the
  // host's.
  netvell::testing::NamespaceScope inside(ns);
  if (!inside.entered()) {
    return 1;
  }
  LinuxInterfaceTables tables;
  PosixSocketLayer sockets;
  SteadyClock clock;
  ErrnoText errorText;
  // The manager works on the real Linux tables, so resolveAdapter walks real interfaces.
  XportManager manager(LinkPorts{sockets, clock, tables, errorText});

  std::vector<AdapterAddresses> listed;
  std::vector<AdapterInfo> info;
  std::vector<double> addressTimes;
  std::vector<double> infoTimes;
  std::vector<double> resolveTimes;
  bool good = true;
  const std::string last = "v" + std::to_string(kAdapters - 1);
  for (int run = 0; run < kRuns; ++run) {
    // The results accumulate with &=, so a single failure in any run fails the whole benchmark.
    addressTimes.push_back(timeMilliseconds([&] { good &= tables.listAddresses(ListingFamily::Inet, listed) == 0; }));
    infoTimes.push_back(timeMilliseconds([&] { good &= tables.listInfo(info) == 0; }));
    // The name is set again before every walk, so each run resolves from the same starting point.
    manager.setNicFriendlyName(last);
    // Only a return of exactly 1 counts as a hit.
    resolveTimes.push_back(timeMilliseconds([&] { good &= manager.resolveAdapter(4) == 1; }));
    good &= manager.getAdapter().getIpAddress() == "172.19.231.1";
  }
  if (!good) {
    // The manager's error log is added so that a failed walk shows its cause.
    std::fprintf(stderr, "%s: a listing failed or the walk missed %s: %s\n", kName, last.c_str(),
                 manager.takeErrorLog().c_str());
    return 1;
  }
  std::printf("adapter tables: %zu adapters listed, %zu in the information listing; %d runs each\n",
              listed.size(), info.size(), kRuns);
  report("listAddresses (IPv4)", addressTimes);
  report("listInfo", infoTimes);
  report("resolveAdapter of the last adapter", resolveTimes);
  return 0;
}
