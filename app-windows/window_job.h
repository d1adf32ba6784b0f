#pragma once

#include <windows.h>

#include <functional>
#include <stop_token>
#include <thread>

#include "frontend/commission_run_ports.h"

namespace netvell {

// One piece of network work of a window (a discovery, a fill, a check, a run, a probe) on a
// std::jthread of its own, and the only road from it to the window: post() hands a copy of a
// task to the window as kJobTaskMessage, whose handler calls runPosted on the GUI thread.
// PostMessageW never waits, so the job never waits for the window.
//
// Threads: made, started, stopped and destroyed on the GUI thread; post from the job's thread.
// stop() asks the stop token and joins. The window outlives the job's tasks: it is only hidden
// while the program runs, and the process ends without destructors once it has gone.
class WindowJob final : public frontend::RunThread {
 public:
  static constexpr UINT kJobTaskMessage = WM_APP + 1;

  WindowJob() = default;
  ~WindowJob() override { stop(); }
  WindowJob(const WindowJob&) = delete;
  WindowJob& operator=(const WindowJob&) = delete;

  // The window the tasks go to; set before the first start.
  void setWindow(HWND window) { window_ = window; }
  // Runs `work` on a new thread, then `finished` on the GUI thread. False while a job runs.
  bool start(std::function<void(std::stop_token)> work, std::function<void()> finished) override;
  // Asks the job to stop and waits for its thread to end. Its `finished` still comes.
  void stop() override;
  // Asks the job to stop without waiting: its `finished` comes once it has.
  void requestStop() override { thread_.request_stop(); }
  bool running() const override { return running_; }

  void post(std::function<void()> task) override;
  // Hands `task` to `window` as kJobTaskMessage; false when it cannot (no window, or gone).
  static bool postTo(HWND window, std::function<void()> task);
  // kJobTaskMessage's handler: runs the task its lParam carries, once.
  static void runPosted(LPARAM task);

 private:
  HWND window_ = nullptr;
  bool running_ = false;  // from start until its `finished` has run
  std::jthread thread_;
};

}  // namespace netvell
