#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "link/net/readiness_pump.h"
#include "link/net/socket_layer.h"

namespace netvell {

// The socket layer on Linux: plain POSIX UDP sockets, with these additions that keep the
// device link working on the confirmed adapter's link on this platform. The rules about where
// a datagram may go live here and nowhere else.
//  - pinToInterface ties the socket to the confirmed adapter (IP_UNICAST_IF), so a datagram to
//    a device outside the adapter's subnet still leaves through that adapter.
//  - Unicasts go with MSG_DONTROUTE: the interface is pinned but the next hop is not, and a
//    default route through the same adapter would hand an off-subnet device's datagram to the
//    gateway. Destinations that cannot be one device on the link (isRefusedUnicastDestination)
//    are refused: Linux would deliver 0.0.0.0 and loopback to this host itself.
//  - A broadcast-enabled socket gets a companion bound to 0.0.0.0 at the same port: Linux gives
//    broadcasts only to wildcard sockets. Of what the companion receives, only datagrams that
//    came in on the pinned interface enter the socket's queue.
//  - A registered socket is drained as datagrams arrive into a bounded queue of its own, so
//    that pauses of the owning thread never overflow the kernel's small receive buffer; one
//    FD_READ notification goes to the window per queued datagram. The kernel buffer itself is
//    enlarged as far as the process may (4 MiB with CAP_NET_ADMIN, else net.core.rmem_max),
//    for the moments before the pump thread gets to run.
//
// Threads: any thread may call any operation. One pump thread (started by the first
// notifyReadable, joined by the destructor) drains registered sockets and posts the
// notifications, never while holding the layer's lock. closeSocket waits until notifications
// already being posted are handed over, so a window may be destroyed once its sockets are
// closed. A window's postSocketNotification must therefore never wait for a thread that may
// be inside closeSocket.
class PosixSocketLayer final : public SocketLayer {
 public:
  enum class ReceiveHandling {
    // Drained into the queue as they arrive, into an enlarged kernel buffer (as described above).
    Drained,
    // As the original platform receives, for comparison runs: the kernel's default receive
    // buffer, nothing read before the owning thread reads, and one FD_READ notification per
    // readiness, renewed by each receiveFrom on the socket.
    KernelBuffer,
  };

  // Queued datagrams keep at most `storedLength` bytes (a longer one reads as too long for
  // any buffer); a socket's queue takes at most `queueLimitBytes`, datagrams beyond are dropped.
  explicit PosixSocketLayer(std::size_t storedLength = 1024, std::size_t queueLimitBytes = 32u << 20,
                            ReceiveHandling handling = ReceiveHandling::Drained);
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
  struct Datagram {
    std::vector<std::uint8_t> bytes;  // at most storedLength_
    std::size_t length = 0;           // the datagram's real length
    NetAddress sender = 0;
  };
  struct Entry {
    bool broadcast = false;
    int companion = -1;
    unsigned interfaceIndex = 0;  // pinned to; 0 while not pinned
    NotificationWindow* window = nullptr;
    std::uint64_t key = 0;        // pump key while registered, 0 otherwise
    std::deque<Datagram> queue;
    std::size_t queuedBytes = 0;
  };

  void onReadable(std::uint64_t key);
  // Reads what is pending on the socket or its companion into its queue; the count queued.
  std::size_t drainLocked(SocketHandle socket, Entry& entry, bool companion);
  // One datagram from the companion that came in on the entry's interface, into `buffer`.
  long readCompanionLocked(const Entry& entry, std::uint8_t* buffer, std::size_t capacity,
                           NetAddress& sender);
  bool openCompanionLocked(Entry& entry, std::uint16_t port);
  void unregisterLocked(SocketHandle socket, Entry& entry);

  // KernelBuffer: the socket's readiness (and its companion's) is reported again.
  void rearmLocked(SocketHandle socket, const Entry& entry);

  const std::size_t storedLength_;
  const std::size_t queueLimitBytes_;
  const ReceiveHandling handling_;
  mutable std::mutex mutex_;
  std::condition_variable postingDone_;
  bool posting_ = false;
  std::map<SocketHandle, Entry> sockets_;
  std::map<std::uint64_t, SocketHandle> keys_;  // pump key (without the companion bit) -> socket
  std::uint64_t nextKey_ = 2;  // even: the lowest bit marks a companion
  std::uint64_t dropped_ = 0;
  std::vector<std::uint8_t> pumpBuffer_;
  std::unique_ptr<ReadinessPump> pump_;  // last member: its thread stops before the rest goes
};

}  // namespace netvell
