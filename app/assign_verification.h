#pragma once

#include <QString>
#include <functional>
#include <string>

#include "adapters/message_boxes.h"
#include "app/commission_job.h"
#include "assign/assignment_log.h"
#include "frontend/commission_ports.h"

namespace netvell {

// After "Settings well done!": looks for the device at its new address on the adapter the
// assignment used, as `assign --verify` does, says the result through `say` and appends the
// verification's line to the history under the assignment's run. The search runs on a thread
// of its own and holds the adapter's lock meanwhile.
//
// Threads: made, started, stopped and destroyed on the GUI thread; `say` is called there.
class AssignVerification {
 public:
  using Say = std::function<void(const QString& text)>;

  AssignVerification(const CommissionPorts& ports, MessageBoxes& boxes, Say say);

  // Looks for the device of `facts` (delivered, with its MAC-ID and the address it answered
  // from); a search still going is stopped first.
  void start(const AssignmentFacts& facts, const std::string& run);
  // Ends a search under way, waiting for its thread: its history line says "off", and the
  // status line is left to whatever comes next.
  void stop();
  bool running() const { return job_.running(); }

 private:
  CommissionPorts ports_;
  MessageBoxes& boxes_;
  Say say_;
  int search_ = 0;     // counts starts and stops; a search's words come only while it is current
  CommissionJob job_;  // last: stopped before the rest goes
};

}  // namespace netvell
