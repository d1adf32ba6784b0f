#include "tools/cli/stop_on_signals.h"

#include <signal.h>

#include <atomic>
#include <chrono>

namespace netvell::cli {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> received{0};
std::atomic<int> lastSignal{0};
std::atomic<bool> holding{false};
struct sigaction previous[3] = {};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "used from a signal handler");

// Ends the process as the signal's own default would; both calls are async-signal-safe. From
// inside the handler the signal is blocked, so it lands as soon as the handler returns.
void endBy(int signal) {
  ::signal(signal, SIG_DFL);
  raise(signal);
}

void noteSignal(int signal) {
  lastSignal.store(signal);
  if (received.fetch_add(1) >= 1 && !holding.load()) endBy(signal);
}

}  // namespace

StopOnSignals::StopOnSignals(std::stop_source source) {
  received.store(0);
  holding.store(false);
  struct sigaction action {};
  action.sa_handler = noteSignal;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &action, &previous[i]);
  watcher_ = std::jthread([source](std::stop_token ended) mutable {
    while (!ended.stop_requested()) {
      if (received.load() > 0) {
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
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &previous[i], nullptr);
}

void StopOnSignals::hold() { holding.store(true); }

void StopOnSignals::release() {
  holding.store(false);
  if (received.load() >= 2) endBy(lastSignal.load());
}

}  // namespace netvell::cli
