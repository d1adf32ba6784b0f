#pragma once

#include <QPointer>
#include <QProgressBar>
#include <memory>

#include "app/gui_gate.h"
#include "assign/progress_bar.h"

namespace netvell {

// The main window's progress bar for any thread: a position set from another thread is
// carried out by the GUI thread while the caller waits. Outlives the window; without a bar,
// or once the GUI has gone, a position goes nowhere.
class QtProgressBar final : public ProgressBar {
 public:
  explicit QtProgressBar(std::shared_ptr<GuiGate> gate) : gate_(std::move(gate)) {}

  // GUI thread only.
  void bind(QProgressBar* bar) { bar_ = bar; }
  void setPosition(int position) override;

 private:
  std::shared_ptr<GuiGate> gate_;
  QPointer<QProgressBar> bar_;  // GUI thread only
};

}  // namespace netvell
