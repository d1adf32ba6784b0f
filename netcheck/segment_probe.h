#pragma once

#include <chrono>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "assign/adapter_locks.h"
#include "link/device_entry.h"
#include "link/net/clock.h"
#include "link/net/interface_tables.h"
#include "link/notification_queue.h"
#include "link/xport_manager.h"

// The network check's probe: one discovery query on one adapter, and who answered. It asks
// nothing else and sends nothing before the adapter is found and its lock taken.
namespace netvell::netcheck {

enum class SegmentProbeOutcome {
  Answered,         // the query went out; `answers` holds who answered, maybe nobody
  AdapterNotFound,  // no adapter of that name has an IPv4 address
  AdapterUnread,    // the adapters could not be listed; `detail` says why
  AdapterBusy,      // another program holds the adapter's lock
  LockFailed,       // the lock could not be set up; `detail` says why
  QueryFailed,      // the query could not be sent; `detail` says why
  Stopped,          // asked to stop before the answers were in
};

struct SegmentProbeResult {
  SegmentProbeOutcome outcome = SegmentProbeOutcome::QueryFailed;
  std::string adapter;    // the friendly name the query went out on; the asked name until found
  std::string adapterId;  // the system name, once found
  std::string detail;
  std::vector<DeviceEntry> answers;  // each pair of MAC-ID and address once, in arrival order
  std::size_t answersNotKept = 0;    // answers beyond the device table's bound
  std::optional<LockHolder> holder;  // AdapterBusy: who holds the adapter, where known
};

// The calling thread owns the manager for the probe and is the only one dispatching `queue`;
// the probe makes `queue` the manager's window and closes the sockets at its end.
struct SegmentProbePorts {
  XportManager& manager;
  NotificationQueue& queue;
  Clock& clock;             // the manager's: the wait for answers is measured on it
  InterfaceTables& tables;  // where the asked name is looked up
  AdapterLocks& locks;      // held from the query to the end of the wait
};

// The query on the adapter named `adapter` (its system name, else its friendly name), then
// the answers that arrive within `wait` of it. A stop request ends the wait early (Stopped).
SegmentProbeResult probeSegment(const SegmentProbePorts& ports, const std::string& adapter,
                                std::chrono::milliseconds wait, std::stop_token stop = {});

// The result in one sentence for people: "2 devices answered on lab-a.", or why not.
std::string segmentProbeText(const SegmentProbeResult& result);

}  // namespace netvell::netcheck
