#include "tools/cli/joining_worker_launcher.h"

#include <system_error>

namespace netvell::cli {

void JoiningWorkerLauncher::start(const SetupJob& job) {
  ++running_;
  // The thread owns its copy of the job, as the program's workers do.
  try {
    threads_.emplace_back([this, job] {
      SetupWorker(&job, ports_);
      --running_;
    });
  } catch (const std::system_error&) {
    --running_;
    ReportFailure("Unable to start the setup worker!", ports_.shared, ports_.boxes);
  }
}

void JoiningWorkerLauncher::join() {
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
  threads_.clear();
}

}  // namespace netvell::cli
