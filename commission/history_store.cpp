/*
 * Builds HistoryStore's two helpers on its appendLines. Each entry or verification becomes one
 * line through historyLine, and all of a call's lines go to the store in a single appendLines
 * call.
 */
#include "commission/history_store.h"

namespace netvell::commission {

std::optional<std::string> HistoryStore::appendEntries(const std::vector<HistoryEntry>& entries) {
  std::vector<std::string> lines;
  for (const HistoryEntry& entry : entries) lines.push_back(historyLine(entry));
  return appendLines(lines);
}

std::optional<std::string> HistoryStore::appendVerifications(const std::vector<HistoryVerification>& verifications) {
  std::vector<std::string> lines;
  for (const HistoryVerification& verification : verifications) lines.push_back(historyLine(verification));
  return appendLines(lines);
}

}  // namespace netvell::commission
