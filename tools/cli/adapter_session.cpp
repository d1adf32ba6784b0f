/*
 * Helpers around one adapter for the CLI commands: whether a friendly name is listed, echoing the
 * manager's error log, and opening the adapter together with its lock. takeAdapter wraps the locks
 * in WaitingAdapterLocks so openAdapterForRun can wait on a busy adapter while reporting on err,
 * then turns each failed outcome into one message and returns nothing.
 */
#include "tools/cli/adapter_session.h"

#include <algorithm>

#include "assign/adapter_for_run.h"
#include "link/terminal_text.h"
#include "tools/cli/waiting_adapter_locks.h"

namespace netvell::cli {

std::optional<bool> adapterListed(InterfaceTables& tables, const std::string& friendlyName) {
  std::vector<AdapterAddresses> listing;
  if (tables.listAddresses(ListingFamily::Inet, listing) != 0) return std::nullopt;
  return std::any_of(listing.begin(), listing.end(),
                     [&](const AdapterAddresses& adapter) { return adapter.friendlyName == friendlyName; });
}

void sayErrorLog(const std::string& errors, std::ostream& err) {
  // An empty log prints nothing, not even a blank line.
  if (errors.empty()) return;
  err << terminalLines(errors);
  // Keeps the stream line-ended when the log's last line had no newline of its own.
  if (errors.back() != '\n') err << '\n';
}

std::optional<AdapterLock> takeAdapter(XportManager& manager, const std::string& friendlyName,
                                       AdapterLocks& locks, Clock& clock, std::ostream& err) {
  WaitingAdapterLocks waiting(locks, clock, err);
  AdapterForRun opened = openAdapterForRun(manager, friendlyName, waiting);
  switch (opened.outcome) {
    case AdapterOpening::Opened:
      // The lock is moved out of the result; from here the caller owns it.
      return std::move(opened.locked.lock);
    case AdapterOpening::ListingFailed:
      sayErrorLog(opened.errorLog, err);
      break;
    case AdapterOpening::NoIpv4Address:
      err << "netvell-cli: no adapter named '" << terminalText(friendlyName)
          << "' has an IPv4 address (see: netvell-cli adapters)\n";
      break;
    case AdapterOpening::Busy:
    case AdapterOpening::LockFailed:
      err << "netvell-cli: " << terminalText(lockRefusalText(opened)) << "\n";
      break;
  }
  return std::nullopt;
}

}  // namespace netvell::cli
