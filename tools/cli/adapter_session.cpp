#include "tools/cli/adapter_session.h"

#include <algorithm>

#include "commission/terminal_text.h"
#include "tools/cli/waiting_adapter_locks.h"

namespace netvell::cli {

namespace {

constexpr int kIpVersion4 = 4;

}  // namespace

std::optional<bool> adapterListed(InterfaceTables& tables, const std::string& friendlyName) {
  std::vector<AdapterAddresses> listing;
  if (tables.listAddresses(ListingFamily::Inet, listing) != 0) return std::nullopt;
  return std::any_of(listing.begin(), listing.end(),
                     [&](const AdapterAddresses& adapter) { return adapter.friendlyName == friendlyName; });
}

bool reportErrorLog(XportManager& manager, std::ostream& err) {
  const std::string errors = manager.takeErrorLog();
  if (errors.empty()) return false;
  err << commission::terminalLines(errors);
  if (errors.back() != '\n') err << '\n';
  return true;
}

std::optional<AdapterLock> takeAdapter(XportManager& manager, const std::string& friendlyName,
                                       AdapterLocks& locks, Clock& clock, std::ostream& err) {
  manager.closeSockets();
  manager.setNicFriendlyName(friendlyName);
  manager.resolveAdapter(kIpVersion4);
  if (reportErrorLog(manager, err)) return std::nullopt;
  if (manager.getAdapter().getIpAddress().empty()) {
    err << "netvell-cli: no adapter named '" << commission::terminalText(friendlyName)
        << "' has an IPv4 address (see: netvell-cli adapters)\n";
    return std::nullopt;
  }
  // Another run on this adapter would lose its replies to our socket, and we ours to it.
  const NetworkAdapter chosen = manager.getAdapter();
  WaitingAdapterLocks waiting(locks, clock, err);
  AdapterLockResult locked = waiting.tryLock(chosen.getAdapterId());
  if (locked.outcome != AdapterLockOutcome::Taken) {
    err << "netvell-cli: "
        << commission::terminalText(
               locked.outcome == AdapterLockOutcome::Busy
                   ? AdapterBusyText(chosen.getFriendlyName(), chosen.getAdapterId(), locked.holder)
                   : AdapterLockFailedText(chosen.getFriendlyName(), chosen.getAdapterId(), locked.detail))
        << "\n";
    return std::nullopt;
  }
  return std::move(locked.lock);
}

}  // namespace netvell::cli
