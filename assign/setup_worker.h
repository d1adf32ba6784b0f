#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "adapters/message_boxes.h"
#include "assign/shared_values.h"
#include "link/datagrams.h"
#include "link/net/clock.h"

namespace netvell {

// The block handed to a setup worker: MAC-ID (6), Setup-Record0 (124), Setup-Record7 (130).
struct SetupJob {
  static constexpr std::size_t kSize = 260;
  static constexpr std::size_t kRecord0Offset = 6;
  static constexpr std::size_t kRecord7Offset = 130;
  std::array<std::uint8_t, kSize> bytes{};
};

struct WorkerPorts {
  SharedValues& shared;
  MessageBoxes& boxes;
  Clock& clock;
};

// Waits at least 2001 ms, finds the job's device, sends it both records and reports the
// outcome. Returns 0 for a null job or a failed send, 1 otherwise (device not found included).
int SetupWorker(const SetupJob* job, WorkerPorts ports);

// Shows `text` (in Advanced Mode followed by the taken error log) in a warning box, then puts
// the progress bar back to 0.
void ReportFailure(std::string text, SharedValues& shared, MessageBoxes& boxes);

// Starts a setup worker on a thread of its own with its own copy of the job.
class WorkerLauncher {
 public:
  virtual ~WorkerLauncher() = default;
  virtual void start(const SetupJob& job) = 0;
};

// The program's launcher: a detached thread per job; nobody waits for it. The ports must
// outlive every worker (the program's are process-wide). Should no thread be had, the
// failure is reported through ReportFailure.
class DetachedWorkerLauncher final : public WorkerLauncher {
 public:
  explicit DetachedWorkerLauncher(WorkerPorts ports) : ports_(ports) {}
  void start(const SetupJob& job) override;

 private:
  WorkerPorts ports_;
};

}  // namespace netvell
