#pragma once

#include <cstddef>
#include <cstdint>

namespace netvell {

class NotificationWindow;

using SocketHandle = int;
inline constexpr SocketHandle kInvalidSocket = -1;

// An IPv4 address in network byte order, as sockets carry it.
using NetAddress = std::uint32_t;

// The UDP socket operations the device link relies on, with the results of the classic
// socket API. Implementations translate the platform's errors into lastErrorCode(); callers
// never see errno. Every operation may be called from any thread.
class SocketLayer {
 public:
  virtual ~SocketLayer() = default;

  // An IPv4 UDP socket, or kInvalidSocket.
  virtual SocketHandle createUdpSocket() = 0;
  virtual bool enableReuseAddress(SocketHandle socket) = 0;
  virtual bool enableBroadcast(SocketHandle socket) = 0;

  // Ties the socket to the interface with index `interfaceIndex`, the adapter the user
  // confirmed: every datagram leaves through it, and a broadcast-enabled socket also hears the
  // broadcasts that come in on it (and only on it). Called before bindTo. Fails for 0 and for
  // an index the system does not know.
  virtual bool pinToInterface(SocketHandle socket, std::uint32_t interfaceIndex) = 0;

  // A broadcast-enabled socket that is not pinned is not bound: its set-up fails.
  virtual bool bindTo(SocketHandle socket, NetAddress address, std::uint16_t port) = 0;

  // From now on the socket does not block, and every datagram that arrives for it is
  // announced to `window` with an FD_READ notification.
  virtual void notifyReadable(SocketHandle socket, NotificationWindow* window) = 0;

  // Bytes handed to the network, negative on failure. 255.255.255.255 is the broadcast; any
  // other destination is one device on the pinned interface's link: the datagram goes onto the
  // link itself, never to a gateway, and a destination that cannot be one device there
  // (isRefusedUnicastDestination) fails without anything being sent.
  virtual long sendTo(SocketHandle socket, const std::uint8_t* data, std::size_t length,
                      NetAddress destination, std::uint16_t port) = 0;

  // One datagram, never waiting: its length and sender, or 0 or less when nothing could be
  // read (nothing pending, an error, or a datagram longer than `capacity`, which is dropped).
  virtual long receiveFrom(SocketHandle socket, std::uint8_t* buffer, std::size_t capacity,
                           NetAddress* sender) = 0;

  virtual void closeSocket(SocketHandle socket) = 0;

  // The code of the calling thread's last failed call.
  virtual std::uint32_t lastErrorCode() const = 0;
};

}  // namespace netvell
