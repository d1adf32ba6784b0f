#pragma once

#include <filesystem>
#include <mutex>
#include <vector>
#include <string>

#include "adapters/message_boxes.h"
#include "assign/assignment_log.h"
#include "commission/history.h"

namespace netvell::commission {

// "delivered", "not-found", "record0-failed", "record7-failed" (and "no-job", which a worker
// that was handed a job never ends with): the outcome of an assignment in the history.
std::string assignmentOutcomeWord(WorkerEnd end);

// The history entry of one assignment of the Assign command; verification is "off" unless a
// `verification` word is given (the row status word of a verification that followed).
// `common` brings time, user, host and program.
HistoryEntry assignmentEntry(HistoryEntry common, const AssignmentFacts& facts,
                             std::string verification = "off");

// Keeps the Assign command's assignments in the history file, one line each. A line that
// cannot be written is said in a warning box, "The history could not be written: <why>";
// the assignment stands. record may be called from any thread; each call appends on its own,
// and the boxes port takes calls from any thread.
class HistoryAssignmentLog final : public AssignmentLog {
 public:
  HistoryAssignmentLog(std::filesystem::path file, std::string program, MessageBoxes& boxes)
      : file_(std::move(file)), program_(std::move(program)), boxes_(boxes) {}
  void record(const AssignmentFacts& facts) override;

 private:
  const std::filesystem::path file_;
  const std::string program_;
  MessageBoxes& boxes_;
};

// Keeps the facts of each assignment until the caller knows how its verification ended, then
// writes them as HistoryAssignmentLog would. record may be called from any thread.
class HeldAssignmentLog final : public AssignmentLog {
 public:
  HeldAssignmentLog(std::filesystem::path file, std::string program, MessageBoxes& boxes)
      : file_(std::move(file)), program_(std::move(program)), boxes_(boxes) {}
  void record(const AssignmentFacts& facts) override;
  // Writes every kept assignment with this verification word, and forgets them.
  void write(const std::string& verification);

 private:
  const std::filesystem::path file_;
  const std::string program_;
  MessageBoxes& boxes_;
  std::mutex mutex_;
  std::vector<AssignmentFacts> held_;  // guarded by mutex_
};

}  // namespace netvell::commission
