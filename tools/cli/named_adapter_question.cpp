/*
 * Answers Yes only to the offered adapter whose friendly name matches exactly, and records that
 * match.
 */
#include "tools/cli/named_adapter_question.h"

namespace netvell::cli {

bool NamedAdapterQuestion::offer(const OfferedAdapter& adapter) {
  if (adapter.friendlyName != friendlyName_) return false;
  offered_ = true;
  return true;
}

}  // namespace netvell::cli
