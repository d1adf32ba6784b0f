#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "adapters/message_boxes.h"
#include "assign/progress_bar.h"

namespace netvell::testing {

// Message boxes that record what they show and answer from a script (OK, or No for a
// question, when the script has run out).
class FakeMessageBoxes final : public MessageBoxes {
 public:
  struct Shown {
    std::string text;
    BoxType type;
    bool operator==(const Shown&) const = default;
  };

  int show(const std::string& text, BoxType type) override {
    std::lock_guard lock(mutex_);
    shown_.push_back(Shown{text, type});
    if (!answers_.empty()) {
      const int answer = answers_.front();
      answers_.pop_front();
      return answer;
    }
    return type == BoxType::Question ? kIdNo : kIdOk;
  }
  void answer(std::initializer_list<int> answers) {
    std::lock_guard lock(mutex_);
    answers_.insert(answers_.end(), answers);
  }
  std::vector<Shown> shown() const {
    std::lock_guard lock(mutex_);
    return shown_;
  }

 private:
  mutable std::mutex mutex_;
  std::deque<int> answers_;
  std::vector<Shown> shown_;
};

// A progress bar that records every position it was set to.
class FakeProgressBar final : public ProgressBar {
 public:
  void setPosition(int position) override {
    std::lock_guard lock(mutex_);
    positions_.push_back(position);
  }
  std::vector<int> positions() const {
    std::lock_guard lock(mutex_);
    return positions_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<int> positions_;
};

}  // namespace netvell::testing
