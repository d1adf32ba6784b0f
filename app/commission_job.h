#pragma once

#include <functional>

#include "app/gui_gate.h"
#include "frontend/joining_run_thread.h"

namespace netvell {

// One piece of network work of the commissioning window (a discovery, a fill, a check, a run)
// on a std::jthread of its own, and the only road from it to the GUI thread: post() queues a
// copy of a task through a GuiGate of the job's own.
//
// Threads: made, started, stopped and destroyed on the GUI thread; post from the job's thread.
// stop() asks the stop token and joins; destroying the job stops it and closes its gate, so
// no task of it runs once its owner is going.
class CommissionJob final : public frontend::JoiningRunThread {
 public:
  CommissionJob() = default;
  // Joined here, before the gate closes.
  ~CommissionJob() override { stop(); }

  void post(std::function<void()> task) override { gate_.post(std::move(task)); }

 private:
  GuiGate gate_;
};

}  // namespace netvell
