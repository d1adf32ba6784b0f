#include "tools/cli/history_command.h"

#include "commission/history.h"
#include "commission/history_view.h"

namespace netvell::cli {

int runHistory(const HistoryRequest& request, std::ostream& out, std::ostream& err) {
  const std::filesystem::path file = commission::historyPath();
  const commission::HistoryFile history = commission::readHistory(file);
  if (history.end == commission::HistoryReadEnd::Failed) {
    err << "netvell-cli: the history cannot be read: " << history.detail << "\n";
    return kExitFailed;
  }
  for (const int line : history.badLines) {
    err << "netvell-cli: " << commission::badHistoryLineText(file, line) << "\n";
  }
  for (const int line : history.unmatchedLines) {
    err << "netvell-cli: " << commission::unmatchedVerificationText(file, line) << "\n";
  }
  const std::vector<commission::HistoryEntry> entries =
      request.mac ? commission::historyOfDevice(history.entries, *request.mac) : history.entries;
  out << (request.json ? commission::historyJson(entries) : commission::historyText(entries)) << std::flush;
  return history.badLines.empty() && history.unmatchedLines.empty() ? kExitDone : kExitFailed;
}

}  // namespace netvell::cli
