#pragma once

#include <string>

#include "adapters/adapter_question.h"
#include "adapters/message_boxes.h"

namespace netvell {

// The words of the question that offers `adapter`.
std::string adapterQuestionText(const OfferedAdapter& adapter);

// Asks the adapter question in a Yes/No message box.
class AdapterQuestionBox final : public AdapterQuestion {
 public:
  explicit AdapterQuestionBox(MessageBoxes& boxes) : boxes_(boxes) {}
  bool offer(const OfferedAdapter& adapter) override;

 private:
  MessageBoxes& boxes_;
};

}  // namespace netvell
