#pragma once

#include <functional>
#include <stop_token>
#include <thread>

#include "frontend/commission_run_ports.h"

namespace netvell::frontend {

// A RunThread on a std::jthread of its own; what differs between programs is only post(), the
// road to their GUI thread. A run's `finished` comes through post() once its work returned.
// A derived class stops the thread in its own destructor, before the road its post() takes
// goes. Threads: as RunThread.
class JoiningRunThread : public RunThread {
 public:
  JoiningRunThread() = default;
  ~JoiningRunThread() override { stop(); }
  JoiningRunThread(const JoiningRunThread&) = delete;
  JoiningRunThread& operator=(const JoiningRunThread&) = delete;

  bool start(std::function<void(std::stop_token)> work, std::function<void()> finished) override;
  void requestStop() override { thread_.request_stop(); }
  void stop() override;
  bool running() const override { return running_; }

 private:
  bool running_ = false;  // from start until its `finished` has run
  std::jthread thread_;
};

}  // namespace netvell::frontend
