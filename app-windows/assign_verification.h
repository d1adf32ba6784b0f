#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "adapters/message_boxes.h"
#include "app-windows/window_job.h"
#include "app/commission_ports.h"
#include "assign/assignment_log.h"

namespace netvell {

// After "Settings well done!": looks for the device at its new address on the adapter the
// assignment used, as `assign --verify` does, says the result through `say` and appends the
// verification's line to the history under the assignment's run. The search runs on the
// WindowJob's thread, which holds the adapter's lock meanwhile and posts its result to the
// dialog.
//
// Threads: made, started, stopped and destroyed on the GUI thread; `say` is called there.
class AssignVerification {
 public:
  using Say = std::function<void(const std::string& text)>;

  AssignVerification(const CommissionPorts& ports, MessageBoxes& boxes, Say say);

  // The dialog the search's results are posted to (it runs WindowJob::kJobTaskMessage).
  void setWindow(HWND dialog) { job_.setWindow(dialog); }
  // Looks for the device of `facts` (delivered, with its MAC-ID and the address it answered
  // from); a search still going is stopped first.
  void start(const AssignmentFacts& facts, const std::string& run);
  // Ends a search under way, waiting for its thread: its history line says "off".
  void stop();

 private:
  CommissionPorts ports_;
  MessageBoxes& boxes_;
  Say say_;
  int search_ = 0;  // counts starts and stops; a search's words come only while it is current
  WindowJob job_;   // last: stopped before the rest goes
};

}  // namespace netvell
