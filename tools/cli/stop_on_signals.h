#pragma once

#include <stop_token>
#include <thread>

namespace netvell::cli {

// While it lives, the first SIGINT, SIGTERM or SIGHUP does not end the process but asks
// `source` to stop, so that a plan run finishes the records it has begun (no device is left
// with Setup-Record0 alone) and keeps its history. A second one ends the process at once,
// except while held: then it waits for release. The handler only counts; a watcher thread of
// its own passes the first signal on to `source`.
// On Windows the console's Ctrl+C and Ctrl+Break stand for the signals, with the same rules
// (windows_stop_on_signals.cpp). One lives at a time.
class StopOnSignals {
 public:
  explicit StopOnSignals(std::stop_source source);
  ~StopOnSignals();
  StopOnSignals(const StopOnSignals&) = delete;
  StopOnSignals& operator=(const StopOnSignals&) = delete;

  // From here on a second signal only waits (records are being written).
  void hold();
  // Ends the hold; when a second signal came meanwhile, the process ends now, by that signal.
  void release();

 private:
  std::jthread watcher_;
};

}  // namespace netvell::cli
