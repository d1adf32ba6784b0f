#pragma once

#include <chrono>
#include <optional>
#include <ostream>
#include <string>

#include "assign/adapter_locks.h"
#include "link/net/clock.h"
#include "link/net/interface_tables.h"
#include "link/notification_queue.h"
#include "link/xport_manager.h"

namespace netvell::cli {

// The manager's notification window for one command: the queue this thread dispatches.
// Closing the sockets at the end stops the notifications before the queue goes away.
class QueueWindow {
 public:
  explicit QueueWindow(XportManager& manager) : manager_(manager) { manager_.setWindow(&queue_); }
  ~QueueWindow() {
    manager_.closeSockets();
    manager_.setWindow(nullptr);
  }
  QueueWindow(const QueueWindow&) = delete;
  QueueWindow& operator=(const QueueWindow&) = delete;

  void dispatchFor(std::chrono::milliseconds duration) { queue_.dispatchFor(manager_, duration); }
  NotificationQueue& queue() { return queue_; }

 private:
  XportManager& manager_;
  NotificationQueue queue_;
};

// Whether the interface tables list an adapter of this friendly name; none when they cannot
// be listed (the command then meets that failure on its own road, and says it).
std::optional<bool> adapterListed(InterfaceTables& tables, const std::string& friendlyName);

// Says what the manager's error log held (taken from it), if anything.
void sayErrorLog(const std::string& errors, std::ostream& err);

// Puts the manager on the adapter of this friendly name, as the Assign command starts (fresh
// sockets, an error log holding only what this command leaves in it), and takes the
// adapter's lock, waiting a while for another program to let go of it. The lock, or nothing
// after saying on `err` why.
std::optional<AdapterLock> takeAdapter(XportManager& manager, const std::string& friendlyName,
                                       AdapterLocks& locks, Clock& clock, std::ostream& err);

}  // namespace netvell::cli
