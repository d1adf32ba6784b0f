#pragma once

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "assign/setup_worker.h"

namespace netvell::cli {

// Starts each setup worker on a thread of its own, as the program does, but keeps the thread
// so that the main thread can go on dispatching notifications while the worker runs and then
// join it: a command-line run ends only after the worker has ended, and knows how it ended.
// start, running, join and workerEnds are called on the main thread; the workers record
// their ends on their own threads.
class JoiningWorkerLauncher final : public WorkerLauncher {
 public:
  explicit JoiningWorkerLauncher(WorkerPorts ports) : ports_(ports) {}
  ~JoiningWorkerLauncher() override { join(); }
  JoiningWorkerLauncher(const JoiningWorkerLauncher&) = delete;
  JoiningWorkerLauncher& operator=(const JoiningWorkerLauncher&) = delete;

  bool start(const SetupJob& job, RunHolds holds) override;
  bool running() const { return running_.load() > 0; }
  void join();
  // How the workers that have ended ended, in the order they ended.
  std::vector<WorkerEnd> workerEnds() const;

 private:
  WorkerPorts ports_;
  std::atomic<int> running_{0};
  mutable std::mutex mutex_;
  std::vector<WorkerEnd> ends_;  // guarded by mutex_
  // Last, so that the threads are joined before anything they use goes away.
  std::vector<std::jthread> threads_;
};

}  // namespace netvell::cli
