#pragma once

#include <functional>
#include <stop_token>
#include <thread>

#include "app/gui_gate.h"
#include "frontend/commission_run_ports.h"

namespace netvell {

// One piece of network work of the commissioning window (a discovery, a fill, a check, a run)
// on a std::jthread of its own, and the only road from it to the GUI thread: post() queues a
// copy of a task through a GuiGate of the job's own.
//
// Threads: made, started, stopped and destroyed on the GUI thread; post from the job's thread.
// stop() asks the stop token and joins; destroying the job stops it and closes its gate, so
// no task of it runs once its owner is going.
class CommissionJob final : public frontend::RunThread {
 public:
  CommissionJob() = default;
  ~CommissionJob() override { stop(); }
  CommissionJob(const CommissionJob&) = delete;
  CommissionJob& operator=(const CommissionJob&) = delete;

  // Runs `work` on a new thread, then `finished` on the GUI thread. False while a job runs.
  bool start(std::function<void(std::stop_token)> work, std::function<void()> finished) override;
  // Asks the job to stop and waits for its thread to end. Its `finished` still comes.
  void stop() override;
  // Asks the job to stop without waiting: the GUI goes on, and `finished` comes when it ended.
  void requestStop() override { thread_.request_stop(); }
  bool running() const override { return running_; }

  void post(std::function<void()> task) override { gate_.post(std::move(task)); }

 private:
  GuiGate gate_;
  bool running_ = false;  // from start until its `finished` has run
  std::jthread thread_;   // last: joined before the gate closes
};

}  // namespace netvell
