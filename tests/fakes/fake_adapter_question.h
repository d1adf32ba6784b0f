#pragma once

#include <deque>
#include <vector>

#include "adapters/adapter_question.h"

namespace netvell::testing {

// An adapter question that records the adapters offered to it and answers from a script (No
// once the script has run out).
class FakeAdapterQuestion final : public AdapterQuestion {
 public:
  bool offer(const OfferedAdapter& adapter) override {
    offered.push_back(adapter);
    if (answers.empty()) return false;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }

  std::deque<bool> answers;
  std::vector<OfferedAdapter> offered;
};

}  // namespace netvell::testing
