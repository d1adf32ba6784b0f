#pragma once

#include <atomic>
#include <thread>
#include <vector>

#include "assign/setup_worker.h"

namespace netvell::cli {

// Starts each setup worker on a thread of its own, as the program does, but keeps the thread
// so that the main thread can go on dispatching notifications while the worker runs and then
// join it: a command-line run ends only after the worker has told its outcome.
class JoiningWorkerLauncher final : public WorkerLauncher {
 public:
  explicit JoiningWorkerLauncher(WorkerPorts ports) : ports_(ports) {}
  ~JoiningWorkerLauncher() override { join(); }
  JoiningWorkerLauncher(const JoiningWorkerLauncher&) = delete;
  JoiningWorkerLauncher& operator=(const JoiningWorkerLauncher&) = delete;

  // Called on the main thread only, as are running() and join().
  bool start(const SetupJob& job, RunHolds holds) override;
  bool running() const { return running_.load() > 0; }
  void join();

 private:
  WorkerPorts ports_;
  std::vector<std::thread> threads_;
  std::atomic<int> running_{0};
};

}  // namespace netvell::cli
