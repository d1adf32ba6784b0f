/*
 * Runs each piece of work on a jthread of its own. start refuses while a run is marked running,
 * and joins the previous thread before starting another.
 */
#include "frontend/joining_run_thread.h"

namespace netvell::frontend {

bool JoiningRunThread::start(std::function<void(std::stop_token)> work, std::function<void()> finished) {
  if (running_) return false;
  if (thread_.joinable()) thread_.join();  // the last run's thread, already at its end
  running_ = true;
  thread_ = std::jthread([this, work = std::move(work), finished = std::move(finished)](std::stop_token stop) {
    work(stop);
    post([this, finished] {
      // running_ is cleared on the posted side before finished runs, so finished may start the
      // next run itself.
      running_ = false;
      finished();
    });
  });
  return true;
}

void JoiningRunThread::stop() {
  if (!thread_.joinable()) return;
  // A stop is requested before the join, so work that watches its stop_token can return early
  // instead of being waited out.
  thread_.request_stop();
  thread_.join();
}

}  // namespace netvell::frontend
