#pragma once

#include <windows.h>

#include <functional>

#include "frontend/joining_run_thread.h"

namespace netvell {

// One piece of network work of a window (a discovery, a fill, a check, a run, a probe) on a
// std::jthread of its own, and the only road from it to the window: post() hands a copy of a
// task to the window as kJobTaskMessage, whose handler calls runPosted on the GUI thread.
// PostMessageW never waits, so the job never waits for the window.
//
// Threads: made, started, stopped and destroyed on the GUI thread; post from the job's thread.
// stop() asks the stop token and joins. The window outlives the job's tasks: it is only hidden
// while the program runs, and the process ends without destructors once it has gone.
class WindowJob final : public frontend::JoiningRunThread {
 public:
  static constexpr UINT kJobTaskMessage = WM_APP + 1;

  WindowJob() = default;
  ~WindowJob() override { stop(); }

  // The window the tasks go to; set before the first start.
  void setWindow(HWND window) { window_ = window; }
  void post(std::function<void()> task) override;
  // Hands `task` to `window` as kJobTaskMessage; false when it cannot (no window, or gone).
  static bool postTo(HWND window, std::function<void()> task);
  // kJobTaskMessage's handler: runs the task its lParam carries, once.
  static void runPosted(LPARAM task);

 private:
  HWND window_ = nullptr;
};

}  // namespace netvell
