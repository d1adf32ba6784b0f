/*
 * Builds the Yes/No question that offers one adapter and turns the box's answer into a boolean.
 * The friendly-name line appears only when the offer carries a friendly name.
 */
#include "adapters/adapter_question_box.h"

namespace netvell {

std::string adapterQuestionText(const OfferedAdapter& adapter) {
  std::string text = "Do you want to use this network-adapter?\n\n";
  if (adapter.friendlyName) {
    text += *adapter.friendlyName + "\n";
  }
  text += adapter.description + "\n\n";
  text += "\tIP Address: \t" + adapter.ipAddress + "\n";
  text += "\tIP Mask: \t\t" + adapter.ipMask + "\n";
  text += "\tGateway: \t\t" + adapter.gateway + "\n";
  return text;
}

bool AdapterQuestionBox::offer(const OfferedAdapter& adapter) {
  // Only the Yes button counts as consent. No, and any other value the box returns, give false.
  return boxes_.show(adapterQuestionText(adapter), BoxType::Question) == kIdYes;
}

}  // namespace netvell
