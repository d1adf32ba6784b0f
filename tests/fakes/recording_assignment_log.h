#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "assign/assignment_log.h"

namespace netvell::testing {

// Keeps every record it is given, from any thread; `onRecord` runs inside each call (set it
// before the calls begin).
class RecordingAssignmentLog final : public AssignmentLog {
 public:
  void record(const AssignmentFacts& facts) override {
    if (onRecord) onRecord();
    std::lock_guard lock(mutex_);
    records_.push_back(facts);
  }
  std::vector<AssignmentFacts> records() const {
    std::lock_guard lock(mutex_);
    return records_;
  }
  std::function<void()> onRecord;

 private:
  mutable std::mutex mutex_;
  std::vector<AssignmentFacts> records_;
};

}  // namespace netvell::testing
