#pragma once

#include <QLabel>
#include <QPointer>
#include <memory>

#include "app/gui_gate.h"
#include "assign/device_lookup.h"

namespace netvell {

// The main window's status line below its form, where the setup worker's warnings show, and
// under them what the verification after the assignment found: a text from another thread is
// posted to the GUI thread, the caller does not wait. Outlives the window; without a line, or
// once the GUI has gone, a text goes nowhere. The line shows only while it holds a text.
class QtStatusLine final : public LookupWarnings {
 public:
  explicit QtStatusLine(std::shared_ptr<GuiGate> gate) : gate_(std::move(gate)) {}

  // GUI thread only.
  void bind(QLabel* line) { line_ = line; }
  void clear();
  // Replaces the verification's words, below the warning if there is one.
  void sayVerification(const QString& text);

  // Any thread.
  void answeredFromSeveral(const DeviceLookup& lookup) override;

 private:
  void show();  // GUI thread only

  std::shared_ptr<GuiGate> gate_;
  QPointer<QLabel> line_;  // GUI thread only
  QString warning_;        // GUI thread only
  QString verification_;   // GUI thread only
};

}  // namespace netvell
