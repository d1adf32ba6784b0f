#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

#include "frontend/joining_run_thread.h"

namespace netvell::testing {

// A run's thread as a window has it, with the test's thread as the GUI thread: the work goes
// on a thread of its own, and what it posts waits in a queue until the test drains it.
// Threads: all on the test's thread but post, which the run's thread calls too.
class FakeRunThread final : public frontend::JoiningRunThread {
 public:
  // Joined here, before the queue goes.
  ~FakeRunThread() override { stop(); }

  bool start(std::function<void(std::stop_token)> work, std::function<void()> finished) override {
    if (running()) return false;
    ++starts_;
    return JoiningRunThread::start(std::move(work), std::move(finished));
  }
  void post(std::function<void()> task) override {
    const std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    posted_.notify_all();
  }

  // Runs the posted tasks here until the run has ended and none is left; false when the run
  // posted nothing for `patience` meanwhile (it hangs).
  bool drain(std::chrono::seconds patience = std::chrono::seconds(30)) {
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex_);
        if (!posted_.wait_for(lock, patience, [&] { return !tasks_.empty() || !running(); })) return false;
        if (tasks_.empty()) return true;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
    }
  }
  int starts() const { return starts_; }

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> tasks_;
  int starts_ = 0;
};

}  // namespace netvell::testing
