#pragma once

#include <optional>

#include "commission/device_field.h"
#include "commission/record_writer.h"
#include "link/net/clock.h"
#include "link/net/reachability_probe.h"
#include "link/net/sequence_checker.h"
#include "link/net/socket_layer.h"
#include "link/net/system_error_text.h"
#include "link/notification_queue.h"
#include "link/xport_manager.h"

namespace netvell::commission {

struct LinkFieldPorts {
  XportManager& manager;      // its adapter resolved: the one the user confirmed
  NotificationQueue& queue;   // the manager's window
  SocketLayer& sockets;       // the one the manager's sockets live in
  ReachabilityProbe& probe;
  SystemErrorText& errorText;
  Clock& clock;
};

// The segment behind the manager's adapter, on either system: what differs is behind the
// ports and the neighbour and address lookups of link/net. Discovery is the manager's: its query,
// its sockets and its device table, whose answers the thread calling discover dispatches from
// the queue (so that thread must be the only one dispatching it). Records go through a
// RecordWriter of their own. Probes are the reachability probe's, on the manager's adapter's
// link, with the holder's MAC address from the system's neighbour entry on that link; an
// address of this computer counts as taken without a probe. Any thread may probe; discover,
// sendRecord and sendRoom come from one thread (checked in debug builds).
class LinkDeviceField final : public DeviceField {
 public:
  explicit LinkDeviceField(LinkFieldPorts ports);

  Discovery discover(std::chrono::milliseconds wait) override;
  RecordSend sendRecord(std::uint32_t destination, std::span<const std::uint8_t> record) override;
  AddressCheck probe(std::uint32_t address) override;
  std::size_t sendRoom() override;

 private:
  std::string errorDetail(std::uint32_t code);

  LinkFieldPorts ports_;
  std::optional<RecordWriter> writer_;
  NETVELL_SEQUENCE_CHECKER(sequence_);  // the running thread's
};

}  // namespace netvell::commission
