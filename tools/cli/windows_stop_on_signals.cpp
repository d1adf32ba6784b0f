#include "tools/cli/stop_on_signals.h"

#include <windows.h>

#include <atomic>
#include <mutex>

namespace netvell::cli {

namespace {

// The console runs the handler on a thread it starts for each event, so the handler may ask the
// run to stop itself; no watcher thread is needed.
std::mutex sourceMutex;
std::stop_source runSource{std::nostopstate};  // guarded by sourceMutex
std::atomic<int> received{0};
std::atomic<bool> holding{false};
// Set while no StopOnSignals lives; made once and never closed, since a handler thread of a
// late event may still wait on it.
const HANDLE finished = ::CreateEventW(nullptr, TRUE, TRUE, nullptr);

// Ends the process at once, as the console's own handling of Ctrl+C does: no clean-up runs.
void endAtOnce() { ::TerminateProcess(::GetCurrentProcess(), STATUS_CONTROL_C_EXIT); }

BOOL WINAPI noteEvent(DWORD event) {
  if (received.fetch_add(1) >= 1) {
    if (!holding.load()) endAtOnce();
    return TRUE;  // release() ends it
  }
  {
    const std::lock_guard<std::mutex> lock(sourceMutex);
    runSource.request_stop();
  }
  // Closing the console window, logging off or shutting down ends the process once the handler
  // returns (or after the system's few seconds): wait here for the run to finish its records.
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    ::WaitForSingleObject(finished, INFINITE);
  }
  return TRUE;
}

}  // namespace

StopOnSignals::StopOnSignals(std::stop_source source) {
  received.store(0);
  holding.store(false);
  ::ResetEvent(finished);
  {
    const std::lock_guard<std::mutex> lock(sourceMutex);
    runSource = std::move(source);
  }
  ::SetConsoleCtrlHandler(noteEvent, TRUE);
}

StopOnSignals::~StopOnSignals() {
  ::SetConsoleCtrlHandler(noteEvent, FALSE);
  {
    const std::lock_guard<std::mutex> lock(sourceMutex);
    runSource = std::stop_source(std::nostopstate);
  }
  ::SetEvent(finished);
}

void StopOnSignals::hold() { holding.store(true); }

void StopOnSignals::release() {
  holding.store(false);
  if (received.load() >= 2) endAtOnce();
}

}  // namespace netvell::cli
