/*
 * Prepares an adapter for a run in three steps: listing, the IPv4 check and the lock. It stops at
 * the first step that fails and records which one in the outcome. It also words a refused lock for
 * the user.
 */
#include "assign/adapter_for_run.h"

namespace netvell {

AdapterForRun openAdapterForRun(XportManager& manager, const std::string& friendlyName, AdapterLocks& locks) {
  AdapterForRun opened;
  manager.closeSockets();
  manager.setNicFriendlyName(friendlyName);
  manager.resolveAdapter(kIpVersion4);
  opened.errorLog = manager.takeErrorLog();
  if (!opened.errorLog.empty()) {
    opened.outcome = AdapterOpening::ListingFailed;
    return opened;
  }
  opened.adapter = manager.getAdapter();
  // An adapter without an IPv4 address is never locked, so a NoIpv4Address result carries the
  // default, unheld `locked`.
  if (opened.adapter.getIpAddress().empty()) {
    opened.outcome = AdapterOpening::NoIpv4Address;
    return opened;
  }
  // Another run on this adapter would lose its replies to our socket, and we ours to it.
  opened.locked = locks.tryLock(opened.adapter.getAdapterId());
  switch (opened.locked.outcome) {
    case AdapterLockOutcome::Taken:
      opened.outcome = AdapterOpening::Opened;
      break;
    case AdapterLockOutcome::Busy:
      opened.outcome = AdapterOpening::Busy;
      break;
    case AdapterLockOutcome::Failed:
      opened.outcome = AdapterOpening::LockFailed;
      break;
  }
  return opened;
}

std::string lockRefusalText(const AdapterForRun& opened) {
  const NetworkAdapter& adapter = opened.adapter;
  // Every outcome other than Busy is worded as a lock failure, so the text fits only Busy or
  // LockFailed results.
  return opened.outcome == AdapterOpening::Busy
             ? AdapterBusyText(adapter.getFriendlyName(), adapter.getAdapterId(), opened.locked.holder)
             : AdapterLockFailedText(adapter.getFriendlyName(), adapter.getAdapterId(), opened.locked.detail);
}

}  // namespace netvell
