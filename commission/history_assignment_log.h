#pragma once

#include <optional>
#include <string>

#include "adapters/message_boxes.h"
#include "assign/assignment_log.h"
#include "commission/history.h"
#include "commission/history_store.h"
#include "commission/run_context.h"

namespace netvell::commission {

// "delivered", "not-found", "record0-failed", "record7-failed" (and "no-job", which a worker
// that was handed a job never ends with): the outcome of an assignment in the history.
std::string assignmentOutcomeWord(WorkerEnd end);

// The history entry of one assignment of the Assign command, with `verification` ("off" or
// "pending"). `common` brings time, run, user, host and program.
HistoryEntry assignmentEntry(HistoryEntry common, const AssignmentFacts& facts, std::string verification);

// Keeps the Assign command's assignments in the history, one line each, written when the
// assignment ends. A line that cannot be written is said in a warning box, "The history could
// not be written: <why>"; the assignment stands. record may be called from any thread; each
// call appends on its own, and the store and the boxes port take calls from any thread. The
// store, the context and the boxes outlive the log.
class HistoryAssignmentLog final : public AssignmentLog {
 public:
  // Each assignment is a run of its own, under a new run id, and nothing follows its line.
  HistoryAssignmentLog(HistoryStore& store, const RunContext& context, std::string program, MessageBoxes& boxes)
      : store_(store), context_(context), program_(std::move(program)), boxes_(boxes) {}
  // Every line under `run`. With `verificationFollows`, a delivered assignment's line says
  // "pending": its caller appends the verification's line when it is known.
  HistoryAssignmentLog(HistoryStore& store, const RunContext& context, std::string program, MessageBoxes& boxes,
                       std::string run, bool verificationFollows)
      : store_(store),
        context_(context),
        program_(std::move(program)),
        boxes_(boxes),
        run_(std::move(run)),
        verificationFollows_(verificationFollows) {}
  void record(const AssignmentFacts& facts) override;

 private:
  HistoryStore& store_;
  const RunContext& context_;
  const std::string program_;
  MessageBoxes& boxes_;
  const std::optional<std::string> run_;
  const bool verificationFollows_ = false;
};

}  // namespace netvell::commission
