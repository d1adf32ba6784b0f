/*
 * Prints the history's entries, all or one device's, as text or JSON. A history that cannot be
 * read fails at once. Lines that could not be parsed or matched are reported on err, the readable
 * entries are still printed, and the exit status is then a failure.
 */
#include "tools/cli/history_command.h"

#include "commission/history_view.h"
#include "link/terminal_text.h"

namespace netvell::cli {

int runHistory(const HistoryRequest& request, commission::HistoryStore& store, std::ostream& out, std::ostream& err) {
  commission::HistoryFile history = store.read();
  if (history.end == commission::HistoryReadEnd::Failed) {
    err << "netvell-cli: the history cannot be read: " << history.detail << "\n";
    return kExitFailed;
  }
  for (const std::string& problem : commission::historyLineProblems(store.place(), history)) {
    err << "netvell-cli: " << terminalText(problem) << "\n";
  }
  if (request.mac) history.entries = commission::historyOfDevice(history.entries, *request.mac);
  if (request.json) {
    commission::writeHistoryJson(out, history.entries);
  } else {
    commission::writeHistoryText(out, history.entries);
  }
  out << std::flush;
  return history.badLines.empty() && history.unmatchedLines.empty() ? kExitDone : kExitFailed;
}

}  // namespace netvell::cli
