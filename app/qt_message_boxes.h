#pragma once

#include <QString>
#include <memory>

#include "adapters/message_boxes.h"
#include "app/gui_gate.h"

namespace netvell {

// Message boxes on the GUI thread, captioned with the application name, over the gate's
// main window. Called from another thread, the box is shown by the GUI thread while the
// caller waits; once the GUI has gone the call answers OK (No for a question) at once.
class QtMessageBoxes final : public MessageBoxes {
 public:
  QtMessageBoxes(std::shared_ptr<GuiGate> gate, QString caption);
  int show(const std::string& text, BoxType type) override;

 private:
  int showNow(const QString& text, BoxType type);

  std::shared_ptr<GuiGate> gate_;
  QString caption_;
};

}  // namespace netvell
