#pragma once

#include <string>
#include <utility>

#include "adapters/message_boxes.h"

namespace netvell::cli {

// Whether `question` is an adapter choice question whose friendly-name line is `friendlyName`.
// (A question without that line starts with the description instead; it never names one.)
bool questionNamesAdapter(const std::string& question, const std::string& friendlyName);

// Boxes for the adapter choice when the adapter is named beforehand: the question that names
// it is answered Yes and every other question No, without asking anyone; every other box goes
// on to `others`. So the choice itself decides, exactly as if the user had answered.
class NamedAdapterBoxes final : public MessageBoxes {
 public:
  NamedAdapterBoxes(std::string friendlyName, MessageBoxes& others)
      : friendlyName_(std::move(friendlyName)), others_(others) {}

  int show(const std::string& text, BoxType type) override;

  // Whether a question named the adapter.
  bool offered() const { return offered_; }

 private:
  std::string friendlyName_;
  MessageBoxes& others_;
  bool offered_ = false;
};

}  // namespace netvell::cli
