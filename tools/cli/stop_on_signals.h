#pragma once

#include <signal.h>

#include <stop_token>
#include <thread>

namespace netvell::cli {

// While it lives, the first SIGINT, SIGTERM or SIGHUP does not end the process but asks
// `source` to stop, so that a plan run finishes the records it has begun (no device is left
// with Setup-Record0 alone) and keeps its history; a second one ends the process as usual.
// The handler only sets a flag; a watcher thread of its own passes it on to `source`.
class StopOnSignals {
 public:
  explicit StopOnSignals(std::stop_source source);
  ~StopOnSignals();
  StopOnSignals(const StopOnSignals&) = delete;
  StopOnSignals& operator=(const StopOnSignals&) = delete;

 private:
  struct sigaction previous_[3] = {};
  std::jthread watcher_;
};

}  // namespace netvell::cli
