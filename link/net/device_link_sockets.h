#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "link/net/companion_receiver.h"
#include "link/net/socket_layer.h"

namespace netvell {

// The device link's UDP sockets on Linux and the rules about where their datagrams may go and
// which they take. These rules live here and nowhere else; socket layers add only how
// datagrams are received and announced.
//  - pinToInterface ties the socket to the confirmed adapter (IP_UNICAST_IF), so a datagram to
//    a device outside the adapter's subnet still leaves through that adapter.
//  - Unicasts go with MSG_DONTROUTE: the interface is pinned but the next hop is not, and a
//    default route through the same adapter would hand an off-subnet device's datagram to the
//    gateway. Destinations that cannot be one device on the link (isRefusedUnicastDestination)
//    are refused: Linux would deliver 0.0.0.0 and loopback to this host itself.
//  - A broadcast-enabled socket gets a CompanionReceiver at the same port, made when it is
//    bound, with the interface it was pinned to.
//
// Operations mean what SocketLayer's of the same name mean; a failure is recorded for
// lastSocketFailure, except for receives, which leave errno to the caller. Any thread may call
// any operation: one mutex guards the table, and receives hold it so that a close cannot take
// a descriptor away under them.
class DeviceLinkSockets {
 public:
  DeviceLinkSockets() = default;
  ~DeviceLinkSockets();  // closes what is still open
  DeviceLinkSockets(const DeviceLinkSockets&) = delete;
  DeviceLinkSockets& operator=(const DeviceLinkSockets&) = delete;

  SocketHandle create();
  bool enableReuseAddress(SocketHandle socket);
  bool enableBroadcast(SocketHandle socket);
  bool pinToInterface(SocketHandle socket, std::uint32_t interfaceIndex);
  bool bindTo(SocketHandle socket, NetAddress address, std::uint16_t port);
  // The socket and its companion stop blocking.
  void makeNonBlocking(SocketHandle socket);
  long sendTo(SocketHandle socket, const std::uint8_t* data, std::size_t length, NetAddress destination,
              std::uint16_t port);
  // What the socket holds, else what its companion keeps, as receiveDatagram returns it.
  long receive(SocketHandle socket, std::uint8_t* buffer, std::size_t capacity, NetAddress& sender);
  // From the companion only; EAGAIN for a socket without one.
  long receiveFromCompanion(SocketHandle socket, std::uint8_t* buffer, std::size_t capacity, NetAddress& sender);
  // The companion's descriptor, for watching its readiness; -1 when there is none.
  int companionOf(SocketHandle socket) const;
  // Closes the socket and its companion.
  void close(SocketHandle socket);

 private:
  struct Entry {
    bool broadcast = false;
    unsigned interfaceIndex = 0;  // pinned to; 0 while not pinned
    std::unique_ptr<CompanionReceiver> companion;
  };

  mutable std::mutex mutex_;
  std::map<SocketHandle, Entry> sockets_;  // guarded by mutex_
};

}  // namespace netvell
