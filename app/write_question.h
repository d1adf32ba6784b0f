#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>

#include "commission/plan_runner.h"

class QMessageBox;

namespace netvell {

// The question before a run writes, as a window-modal box over `parent`, the devices in place
// offered as a check box beside it.
// Threads: the GUI thread.
class WriteQuestion {
 public:
  explicit WriteQuestion(QWidget& parent) : parent_(parent) {}

  // `question` with, when not empty, `rewrite` as a choice beside it (the devices in place);
  // UTF-8. `answered` is told once the box is closed: Declined when closed unanswered.
  void ask(const std::string& question, const std::string& rewrite,
           std::function<void(commission::WriteConsent)> answered);
  // Declines an open box.
  void close();

 private:
  QWidget& parent_;
  QPointer<QMessageBox> box_;  // while it is open
};

}  // namespace netvell
