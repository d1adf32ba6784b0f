#pragma once

#include <QObject>
#include <functional>
#include <stop_token>
#include <thread>

namespace netvell {

// One piece of network work of the commissioning window (a discovery, a fill, a check, a run)
// on a std::jthread of its own, and the only road from it to the GUI thread: post() queues a
// copy of a task onto the receiver's thread.
//
// Threads: start, stop and running on the GUI thread (the receiver's); post from the job's
// thread. stop() asks the stop token and joins, so a receiver that stops its job before it
// is destroyed never gets a task once gone (Qt drops the queued calls of a destroyed object).
class CommissionJob {
 public:
  explicit CommissionJob(QObject* receiver) : receiver_(receiver) {}
  ~CommissionJob() { stop(); }
  CommissionJob(const CommissionJob&) = delete;
  CommissionJob& operator=(const CommissionJob&) = delete;

  // Runs `work` on a new thread, then `finished` on the GUI thread. False while a job runs.
  bool start(std::function<void(std::stop_token)> work, std::function<void()> finished);
  // Asks the job to stop and waits for its thread to end. Its `finished` still comes.
  void stop();
  bool running() const { return running_; }

  void post(std::function<void()> task) const;

 private:
  QObject* receiver_;
  bool running_ = false;  // from start until its `finished` has run
  std::jthread thread_;
};

}  // namespace netvell
