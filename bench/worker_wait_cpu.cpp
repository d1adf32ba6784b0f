// How much processor time does a setup worker spend while it waits for the discovery replies?
// Runs SetupWorker with the real monotonic clock over an in-memory socket layer (nothing
// reaches a network) and prints, per run, the worker thread's CPU time beside the wall time
// of its wait. Nobody answers, so the run ends with "Device Not Found!" right after the wait.

#include <time.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "assign/setup_worker.h"
#include "link/xport_manager.h"
#include "tests/fakes/fake_interface_tables.h"
#include "tests/fakes/fake_socket_layer.h"

namespace {

using netvell::BoxType;

double threadCpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Takes the worker thread's CPU time and the wall time when the worker shows its outcome.
class MeasuringBoxes final : public netvell::MessageBoxes {
 public:
  int show(const std::string& text, BoxType) override {
    cpuAtBox = threadCpuMilliseconds();
    wallAtBox = std::chrono::steady_clock::now();
    shownText = text;
    return netvell::kIdOk;
  }
  double cpuAtBox = 0;
  std::chrono::steady_clock::time_point wallAtBox;
  std::string shownText;
};

}  // namespace

int main() {
  netvell::testing::FakeSocketLayer sockets;
  netvell::testing::FakeInterfaceTables tables;
  netvell::testing::FakeErrorText errorText;
  netvell::SteadyClock clock;
  netvell::XportManager manager(netvell::LinkPorts{sockets, clock, tables, errorText});
  netvell::SharedValues shared;
  shared.xportManager = &manager;

  constexpr int kRuns = 3;
  std::printf("setup worker wait: %d runs, real clock, no network\n", kRuns);
  for (int run = 1; run <= kRuns; ++run) {
    MeasuringBoxes boxes;
    netvell::SetupJob job;
    double cpuAtStart = 0;
    const auto wallAtStart = std::chrono::steady_clock::now();
    std::thread worker([&] {
      cpuAtStart = threadCpuMilliseconds();
      netvell::SetupWorker(&job, netvell::WorkerPorts{shared, boxes, clock});
    });
    worker.join();
    const double wall =
        std::chrono::duration<double, std::milli>(boxes.wallAtBox - wallAtStart).count();
    const double cpu = boxes.cpuAtBox - cpuAtStart;
    std::printf("run %d: wall %.1f ms, worker thread CPU %.3f ms (%.3f %% of one core), box \"%s\"\n",
                run, wall, cpu, 100.0 * cpu / wall, boxes.shownText.c_str());
  }
  return 0;
}
