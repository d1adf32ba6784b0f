/*
 * Reads the history on the RunThread and hands the result to show_ through post. A read asked for
 * while one runs only sets again_, and the finished callback acts on it.
 */
#include "frontend/history_reading.h"

#include <utility>

namespace netvell::frontend {

HistoryReading::HistoryReading(commission::HistoryStore& history, RunThread& thread,
                               std::function<void(commission::HistoryFile read)> show)
    : history_(history), thread_(thread), show_(std::move(show)) {}

void HistoryReading::read() {
  if (thread_.running()) {
    again_ = true;
    return;
  }
  thread_.start(
      [this](std::stop_token) {
        commission::HistoryFile file = history_.read();
        // The file is moved into the posted task, so show_ runs with it on the window's thread.
        thread_.post([this, file = std::move(file)]() mutable { show_(std::move(file)); });
      },
      [this] {
        // exchange clears the flag before reading again, so any number of requests during one read
        // lead to a single further read.
        if (std::exchange(again_, false)) read();
      });
}

}  // namespace netvell::frontend
