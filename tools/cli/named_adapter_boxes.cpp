#include "tools/cli/named_adapter_boxes.h"

namespace netvell::cli {

namespace {

constexpr const char* kQuestionHead = "Do you want to use this network-adapter?\n\n";
constexpr const char* kAddressLine = "\n\tIP Address: \t";

}  // namespace

bool questionNamesAdapter(const std::string& question, const std::string& friendlyName) {
  const std::string named = kQuestionHead + friendlyName + "\n";
  if (question.rfind(named, 0) != 0) return false;
  // "<head><name>\n<description>\n\n\tIP Address:..." names it; "<head><description>\n\n\tIP
  // Address:..." has no friendly-name line, even when the description reads like the name.
  return question.compare(named.size(), std::string(kAddressLine).size(), kAddressLine) != 0;
}

int NamedAdapterBoxes::show(const std::string& text, BoxType type) {
  if (type != BoxType::Question) return others_.show(text, type);
  if (!questionNamesAdapter(text, friendlyName_)) return kIdNo;
  offered_ = true;
  return kIdYes;
}

}  // namespace netvell::cli
