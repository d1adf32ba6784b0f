#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "link/net/datagram_queue.h"
#include "link/net/device_link_sockets.h"
#include "link/net/posting_tracker.h"
#include "link/net/socket_layer.h"
#include "link/net/socket_watch.h"

namespace netvell {

// The socket layer on Linux: the device link's sockets with their rules (DeviceLinkSockets),
// received as datagrams arrive. A registered socket, and its companion, are drained into a
// bounded DatagramQueue of its own, so that pauses of the owning thread never overflow the
// kernel's small receive buffer; one FD_READ notification goes to the window per queued
// datagram. The kernel buffer itself is enlarged as far as the process may (4 MiB with
// CAP_NET_ADMIN, else net.core.rmem_max), for the moments before the pump thread gets to run.
//
// Threads: any thread may call any operation. One pump thread (started by the first
// notifyReadable, joined by the destructor) drains registered sockets and posts the
// notifications, never while holding the layer's lock. closeSocket waits until notifications
// already being posted are handed over, so a window may be destroyed once its sockets are
// closed. A window's postSocketNotification must therefore never wait for a thread that may
// be inside closeSocket.
class PosixSocketLayer final : public SocketLayer {
 public:
  // Queued datagrams keep at most `storedLength` bytes (a longer one reads as too long for
  // any buffer); a socket's queue takes at most `queueLimitBytes`, datagrams beyond are dropped.
  explicit PosixSocketLayer(std::size_t storedLength = 1024, std::size_t queueLimitBytes = 32u << 20);
  ~PosixSocketLayer() override;
  PosixSocketLayer(const PosixSocketLayer&) = delete;
  PosixSocketLayer& operator=(const PosixSocketLayer&) = delete;

  SocketHandle createUdpSocket() override;
  bool enableReuseAddress(SocketHandle socket) override;
  bool enableBroadcast(SocketHandle socket) override;
  bool pinToInterface(SocketHandle socket, std::uint32_t interfaceIndex) override;
  bool bindTo(SocketHandle socket, NetAddress address, std::uint16_t port) override;
  void notifyReadable(SocketHandle socket, NotificationWindow* window) override;
  long sendTo(SocketHandle socket, const std::uint8_t* data, std::size_t length,
              NetAddress destination, std::uint16_t port) override;
  long receiveFrom(SocketHandle socket, std::uint8_t* buffer, std::size_t capacity,
                   NetAddress* sender) override;
  void closeSocket(SocketHandle socket) override;
  std::uint32_t lastErrorCode() const override;

  // Datagrams dropped so far because a queue was full (for diagnostics and tests).
  std::uint64_t droppedDatagrams() const;

 private:
  // A socket that has been registered: where its notifications go and what the pump queued.
  struct Receiving {
    NotificationWindow* window = nullptr;  // null while not registered
    DatagramQueue queue;
  };

  void onReadable(std::uint64_t key);
  // Reads what is pending on the socket or its companion into its queue; the count queued.
  std::size_t drainLocked(SocketHandle socket, Receiving& receiving, bool companion);
  void unregisterLocked(SocketHandle socket, Receiving& receiving);

  DeviceLinkSockets sockets_;
  const std::size_t storedLength_;
  const std::size_t queueLimitBytes_;
  mutable std::mutex mutex_;
  // Guarded by mutex_:
  std::map<SocketHandle, Receiving> receiving_;
  std::uint64_t droppedByClosed_ = 0;  // by queues of sockets since closed
  std::vector<std::uint8_t> pumpBuffer_;
  PostingTracker posting_;
  // Last member: its pump thread stops before the rest goes.
  SocketWatch watch_;
};

}  // namespace netvell
