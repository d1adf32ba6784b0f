#pragma once

#include <string>

#include "assign/adapter_locks.h"
#include "link/network_adapter.h"
#include "link/xport_manager.h"

namespace netvell {

enum class AdapterOpening {
  Opened,         // the manager works on the adapter and `locked.lock` holds it
  ListingFailed,  // the adapters could not be listed; `errorLog` says why
  NoIpv4Address,  // no adapter of that name has an IPv4 address
  Busy,           // another program holds the adapter's lock; `locked.holder` says who, where known
  LockFailed,     // the lock could not be set up; `locked.detail` says why
};

// An adapter opened for one run, or why it could not be.
struct AdapterForRun {
  AdapterOpening outcome = AdapterOpening::ListingFailed;
  std::string errorLog;      // ListingFailed: the manager's error log, lines ending in line feeds
  NetworkAdapter adapter;    // the adapter as resolved: all but ListingFailed
  AdapterLockResult locked;  // Opened, Busy, LockFailed: the lock's answer
};

// Puts the manager on the adapter of this friendly name with fresh sockets, checks that it
// has an IPv4 address and takes its lock from `locks`, which says how long it waits. Sends
// nothing. Whatever the error log held before is reported as the listing's failure, so a
// caller that wants only this opening's errors takes the log first.
AdapterForRun openAdapterForRun(XportManager& manager, const std::string& friendlyName, AdapterLocks& locks);

// Why the lock was refused (Busy or LockFailed), in the adapter locks' own words.
std::string lockRefusalText(const AdapterForRun& opened);

}  // namespace netvell
