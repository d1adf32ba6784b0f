#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <stop_token>
#include <string>

#include "app/commission_job.h"
#include "commission/plan_runner.h"

class QMessageBox;

namespace netvell {

// The question before a run writes: asked from the run's thread, shown as a window-modal box
// on the GUI thread (posted through the job), answered there and waited for on the run's
// thread until it is answered or the run is stopped.
// Threads: ask() on the run's thread; close() and `yes` on the GUI thread.
class WriteQuestion {
 public:
  // `yes` is told on the GUI thread when the writing is confirmed.
  WriteQuestion(CommissionJob& job, QWidget& parent, std::function<void()> yes);

  // `question` with, when not empty, `rewrite` as a choice beside it (the devices in place);
  // UTF-8. Declined when the run is stopped or the box closed unanswered.
  commission::WriteConsent ask(const std::string& question, const std::string& rewrite, std::stop_token stop);
  // Declines an open box.
  void close();

 private:
  CommissionJob& job_;
  QWidget& parent_;
  const std::function<void()> yes_;
  QPointer<QMessageBox> box_;  // while it is open; GUI thread
};

}  // namespace netvell
