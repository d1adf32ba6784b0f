#include "tools/cli/joining_worker_launcher.h"

namespace netvell::cli {

void JoiningWorkerLauncher::start(const SetupJob& job) {
  ++running_;
  threads_.emplace_back([this, job] {
    SetupWorker(&job, ports_);
    --running_;
  });
}

void JoiningWorkerLauncher::join() {
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
  threads_.clear();
}

}  // namespace netvell::cli
