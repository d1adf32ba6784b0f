/*
 * Implements DeviceLinkSockets on Linux UDP sockets, keeping for each descriptor an entry with its
 * broadcast flag, pinned interface and companion. The expected order is create, then options and
 * pinToInterface, then bindTo, then makeNonBlocking: bindTo reads what enableBroadcast and
 * pinToInterface wrote and makes the companion from it. Receives try the socket first and the
 * companion second, under the same mutex that close takes.
 */
#include "link/net/device_link_sockets.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "link/net/datagram_receive.h"
#include "link/net/host_addresses.h"
#include "link/net/socket_address.h"
#include "link/net/socket_failure.h"

namespace netvell {

namespace {

bool setIntOption(int socket, int level, int name, int value) {
  // On failure the errno is recorded through recordSocketFailure, whose result becomes this
  // function's.
  return setsockopt(socket, level, name, &value, sizeof value) == 0 || recordSocketFailure();
}

bool setNonBlocking(int socket) {
  const int flags = fcntl(socket, F_GETFL);
  // Adds O_NONBLOCK to the flags already set instead of replacing them.
  return (flags >= 0 && fcntl(socket, F_SETFL, flags | O_NONBLOCK) == 0) || recordSocketFailure();
}

}  // namespace

DeviceLinkSockets::~DeviceLinkSockets() {
  for (const auto& entry : sockets_) {
    ::close(entry.first);
  }
}

SocketHandle DeviceLinkSockets::create() {
  const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
  if (socket < 0) {
    recordSocketFailure();
    return kInvalidSocket;
  }
  std::lock_guard lock(mutex_);
  // A fresh entry is unpinned, without broadcast or companion; a descriptor number reused after
  // close starts over.
  sockets_[socket] = Entry{};
  return socket;
}

bool DeviceLinkSockets::enableReuseAddress(SocketHandle socket) {
  return setIntOption(socket, SOL_SOCKET, SO_REUSEADDR, 1);
}

bool DeviceLinkSockets::enableBroadcast(SocketHandle socket) {
  if (!setIntOption(socket, SOL_SOCKET, SO_BROADCAST, 1)) {
    return false;
  }
  std::lock_guard lock(mutex_);
  sockets_[socket].broadcast = true;
  return true;
}

// Index 0 would undo a pin rather than make one.
bool DeviceLinkSockets::pinToInterface(SocketHandle socket, std::uint32_t interfaceIndex) {
  if (interfaceIndex == 0) {
    errno = ENODEV;
    return recordSocketFailure();
  }
  // IP_UNICAST_IF takes the IPv4 interface index in network byte order, hence htonl.
  if (!setIntOption(socket, IPPROTO_IP, IP_UNICAST_IF, static_cast<int>(htonl(interfaceIndex)))) {
    return false;
  }
  std::lock_guard lock(mutex_);
  sockets_[socket].interfaceIndex = interfaceIndex;
  return true;
}

// Broadcast is enabled and the interface pinned before the bind, so that the companion is
// made with the interface whose broadcasts it takes.
bool DeviceLinkSockets::bindTo(SocketHandle socket, NetAddress address, std::uint16_t port) {
  {
    std::lock_guard lock(mutex_);
    // operator[] adds an empty entry for an unknown descriptor, which then counts as not
    // broadcast.
    const Entry& entry = sockets_[socket];
    if (entry.broadcast && entry.interfaceIndex == 0) {
      errno = ENODEV;  // its broadcast answers could not be told apart from other adapters'
      return recordSocketFailure();
    }
  }
  const sockaddr_in local = socketAddress(address, port);
  if (bind(socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    return recordSocketFailure();
  }
  std::lock_guard lock(mutex_);
  Entry& entry = sockets_[socket];
  if (!entry.broadcast) {
    return true;
  }
  // The companion listens on the same port and keeps only datagrams that came in on the pinned
  // index.
  auto companion = CompanionReceiver::open(port, entry.interfaceIndex);
  if (!companion) {
    return recordSocketFailure();
  }
  entry.companion = std::move(companion);  // a socket bound twice keeps only its latest companion
  return true;
}

void DeviceLinkSockets::makeNonBlocking(SocketHandle socket) {
  setNonBlocking(socket);
  std::lock_guard lock(mutex_);
  const auto found = sockets_.find(socket);
  if (found != sockets_.end() && found->second.companion) {
    // The companion gets the same mode, so a receive that falls through to it never waits either.
    setNonBlocking(found->second.companion->descriptor());
  }
}

long DeviceLinkSockets::sendTo(SocketHandle socket, const std::uint8_t* data, std::size_t length,
                               NetAddress destination, std::uint16_t port) {
  const bool broadcast = destination == INADDR_BROADCAST;
  if (!broadcast && isRefusedUnicastDestination(destination)) {
    return recordSocketFailure(EADDRNOTAVAIL);  // as the original platform answers a send to an all-zero address
  }
  const sockaddr_in to = socketAddress(destination, port);
  // MSG_NOSIGNAL keeps a failing send from raising SIGPIPE; broadcasts are sent without
  // MSG_DONTROUTE.
  const int flags = MSG_NOSIGNAL | (broadcast ? 0 : MSG_DONTROUTE);
  const ssize_t sent = sendto(socket, data, length, flags, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  if (sent < 0) {
    return recordSocketFailure(errno);
  }
  return static_cast<long>(sent);
}

long DeviceLinkSockets::receive(SocketHandle socket, std::uint8_t* buffer, std::size_t capacity,
                                NetAddress& sender) {
  std::lock_guard lock(mutex_);
  // A datagram on the socket itself comes first, and any error but EAGAIN is returned as it is, so
  // the companion is read only when the socket has nothing pending.
  const long got = receiveDatagram(socket, buffer, capacity, sender);
  if (got >= 0 || errno != EAGAIN) {
    return got;
  }
  const auto found = sockets_.find(socket);
  if (found == sockets_.end() || !found->second.companion) {
    return got;
  }
  // The lock is still held, so a concurrent close cannot destroy the companion during this read.
  return found->second.companion->receive(buffer, capacity, sender);
}

long DeviceLinkSockets::receiveFromCompanion(SocketHandle socket, std::uint8_t* buffer, std::size_t capacity,
                                             NetAddress& sender) {
  std::lock_guard lock(mutex_);
  const auto found = sockets_.find(socket);
  if (found == sockets_.end() || !found->second.companion) {
    errno = EAGAIN;
    return -1;
  }
  return found->second.companion->receive(buffer, capacity, sender);
}

int DeviceLinkSockets::companionOf(SocketHandle socket) const {
  std::lock_guard lock(mutex_);
  const auto found = sockets_.find(socket);
  return found != sockets_.end() && found->second.companion ? found->second.companion->descriptor() : -1;
}

// The entry is erased and the descriptor closed under the lock, so no receive can still find the
// entry once the number is released.
void DeviceLinkSockets::close(SocketHandle socket) {
  std::lock_guard lock(mutex_);
  sockets_.erase(socket);  // the companion closes with its entry
  ::close(socket);
}

}  // namespace netvell
