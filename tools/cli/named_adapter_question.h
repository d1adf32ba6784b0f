#pragma once

#include <string>
#include <utility>

#include "adapters/adapter_question.h"

namespace netvell::cli {

// The adapter question when the adapter is named beforehand: the adapter whose friendly name
// it is gets Yes and every other one No, without asking anyone. So the choice itself decides,
// exactly as if the user had answered. An adapter offered without a friendly name is never
// the named one, even when its description reads like the name.
class NamedAdapterQuestion final : public AdapterQuestion {
 public:
  explicit NamedAdapterQuestion(std::string friendlyName) : friendlyName_(std::move(friendlyName)) {}

  bool offer(const OfferedAdapter& adapter) override;

  // Whether the named adapter was offered.
  bool offered() const { return offered_; }

 private:
  std::string friendlyName_;
  bool offered_ = false;
};

}  // namespace netvell::cli
