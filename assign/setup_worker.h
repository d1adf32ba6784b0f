#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "adapters/message_boxes.h"
#include "assign/adapter_locks.h"
#include "assign/assignment_log.h"
#include "assign/run_guard.h"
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
// outcome to the user; returns how it ended. Records that the system would hand to a gateway
// rather than the device are not sent: the reason is reported, as a failed Setup-Record0. The address the device answered from is put in
// *foundAddress, when given and a device answered. When its MAC-ID answered from further
// addresses, the published LookupWarnings, if any, is told before the first record.
WorkerEnd SetupWorker(const SetupJob* job, WorkerPorts ports, std::string* foundAddress = nullptr);

// Shows `text` (in Advanced Mode followed by the taken error log) in a warning box, then puts
// the progress bar back to 0.
void ReportFailure(std::string text, SharedValues& shared, MessageBoxes& boxes);

// What a run hands its worker besides the job: the holds, both released once the worker has
// ended, on every path, and not before; and the facts of the form for the assignment's record.
struct RunHolds {
  RunGuard::Hold run;
  AdapterLock adapter;
  AssignmentFacts facts;  // foundAt and end are the worker's to fill in
};

// The body of one worker thread: it owns its copy of the job, so a later Assign command
// cannot change the job it works on, and the holds of its run, released when it ends. Once
// they are released, the assignment is recorded in the published AssignmentLog, if any.
class WorkerRun {
 public:
  WorkerRun(const SetupJob& job, WorkerPorts ports, RunHolds holds)
      : job_(job), ports_(ports), holds_(std::move(holds)) {}
  WorkerEnd operator()();

 private:
  SetupJob job_;
  WorkerPorts ports_;
  RunHolds holds_;
};

// Starts a setup worker on a thread of its own. False when no thread could be had; the holds
// are released then, and nothing has been shown.
class WorkerLauncher {
 public:
  virtual ~WorkerLauncher() = default;
  virtual bool start(const SetupJob& job, RunHolds holds) = 0;
};

// The program's launcher: a detached thread per job; nobody waits for it, nor for how it
// ended. The ports must outlive every worker (the program's never end: process_lifetimes.h).
class DetachedWorkerLauncher final : public WorkerLauncher {
 public:
  explicit DetachedWorkerLauncher(WorkerPorts ports) : ports_(ports) {}
  bool start(const SetupJob& job, RunHolds holds) override;

 private:
  WorkerPorts ports_;
};

}  // namespace netvell
