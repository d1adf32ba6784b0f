#include "tools/cli/stop_on_signals.h"

#include <atomic>
#include <chrono>

namespace netvell::cli {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<bool> signalled{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void noteSignal(int) { signalled.store(true); }

}  // namespace

StopOnSignals::StopOnSignals(std::stop_source source) {
  signalled.store(false);
  struct sigaction action {};
  action.sa_handler = noteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = static_cast<int>(SA_RESETHAND);  // the next one takes its default course
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &action, &previous_[i]);
  watcher_ = std::jthread([source](std::stop_token ended) mutable {
    while (!ended.stop_requested()) {
      if (signalled.load()) {
        source.request_stop();
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
}

StopOnSignals::~StopOnSignals() {
  watcher_.request_stop();
  watcher_.join();
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &previous_[i], nullptr);
}

}  // namespace netvell::cli
