#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "adapters/message_boxes.h"
#include "assign/device_lookup.h"
#include "assign/progress_bar.h"
#include "tests/fakes/fake_user.h"

namespace netvell::testing {

// One record, in order, of what the user saw and how time passed: "20" for a progress
// position, "warning: text" (or "information: ", "question: ") for a box, "sleep 500" for a
// pause (see LinkFixture). A single list shows the order in which boxes, positions and pauses came.
class Journal {
 public:
  void note(std::string entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
  }
  std::vector<std::string> entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> entries_;
};

// FakeMessageBoxes (scripted answers, shown boxes) that also writes each box to the journal.
class JournalBoxes final : public MessageBoxes {
 public:
  explicit JournalBoxes(Journal& journal) : journal_(journal) {}
  int show(const std::string& text, BoxType type) override {
    journal_.note(typeName(type) + ": " + text);
    return boxes.show(text, type);
  }
  FakeMessageBoxes boxes;

 private:
  static std::string typeName(BoxType type) {
    switch (type) {
      case BoxType::Warning:
        return "warning";
      case BoxType::Information:
        return "information";
      case BoxType::Question:
        return "question";
      case BoxType::Plain:
        break;
    }
    return "plain";
  }
  Journal& journal_;
};

// FakeProgressBar that also writes each position to the journal; `onPosition` runs after.
class JournalBar final : public ProgressBar {
 public:
  explicit JournalBar(Journal& journal) : journal_(journal) {}
  void setPosition(int position) override {
    journal_.note(std::to_string(position));
    bar.setPosition(position);
    if (onPosition) onPosition(position);
  }
  FakeProgressBar bar;
  std::function<void(int)> onPosition;

 private:
  Journal& journal_;
};

// LookupWarnings that writes each warning to the journal: "other answers: " and its text.
class JournalWarnings final : public LookupWarnings {
 public:
  explicit JournalWarnings(Journal& journal) : journal_(journal) {}
  void answeredFromSeveral(const DeviceLookup& lookup) override {
    journal_.note("other answers: " + otherAnswersText(lookup));
  }

 private:
  Journal& journal_;
};

}  // namespace netvell::testing
