/*
 * Runs each setup worker on a kept thread and collects how each one ended.
 */
#include "tools/cli/joining_worker_launcher.h"

#include <system_error>

namespace netvell::cli {

bool JoiningWorkerLauncher::start(const SetupJob& job, RunHolds holds) {
  // The count goes up before the thread starts, so running() is true at once. If the thread cannot
  // be created, the count is taken back and start reports false.
  ++running_;
  try {
    threads_.emplace_back([this, run = WorkerRun(job, ports_, std::move(holds))]() mutable {
      const WorkerEnd end = run();
      {
        const std::lock_guard lock(mutex_);
        ends_.push_back(end);
      }
      --running_;
    });
    return true;
  } catch (const std::system_error&) {
    --running_;
    return false;
  }
}

void JoiningWorkerLauncher::join() {
  for (std::jthread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
  threads_.clear();
}

std::vector<WorkerEnd> JoiningWorkerLauncher::workerEnds() const {
  const std::lock_guard lock(mutex_);
  return ends_;
}

}  // namespace netvell::cli
