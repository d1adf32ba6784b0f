/*
 * Implements the Linux socket layer on top of DeviceLinkSockets: plain socket operations pass
 * through, while registered sockets are read on the pump thread of a SocketWatch. onReadable
 * drains a socket, or its companion, into that socket's DatagramQueue under mutex_, then posts one
 * read notification per queued datagram outside the lock. receiveFrom serves the queue before the
 * kernel. mutex_ also guards the PostingTracker, which lets closeSocket wait until posts already
 * in flight have been handed over.
 */
#include "link/net/posix_socket_layer.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

#include "link/net/datagram_receive.h"
#include "link/net/notification_window.h"
#include "link/net/socket_failure.h"

namespace netvell {

namespace {

// Reads per readiness event; the level-triggered wait comes back for the rest.
constexpr int kReadsPerEvent = 256;
// A UDP payload is at most 65535 bytes, so a pump buffer of this size reads any datagram whole.
constexpr std::size_t kLargestUdpPayload = 65535;
// The kernel receive buffer asked for: headroom for the moments before the pump gets to run.
constexpr int kReceiveBufferBytes = 4 << 20;

// Best effort: beyond net.core.rmem_max only with CAP_NET_ADMIN, otherwise up to that limit.
void enlargeReceiveBuffer(int socket) {
  // SO_RCVBUFFORCE succeeds only with CAP_NET_ADMIN; without it SO_RCVBUF is tried, which the
  // kernel caps at net.core.rmem_max.
  if (setsockopt(socket, SOL_SOCKET, SO_RCVBUFFORCE, &kReceiveBufferBytes, sizeof kReceiveBufferBytes) != 0) {
    setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &kReceiveBufferBytes, sizeof kReceiveBufferBytes);
  }
}

}  // namespace

// The single pump buffer is shared by all sockets; drainLocked only touches it under mutex_.
PosixSocketLayer::PosixSocketLayer(std::size_t storedLength, std::size_t queueLimitBytes)
    : storedLength_(storedLength),
      queueLimitBytes_(queueLimitBytes),
      pumpBuffer_(kLargestUdpPayload),
      watch_([this](std::uint64_t key) { onReadable(key); }) {}

PosixSocketLayer::~PosixSocketLayer() = default;

SocketHandle PosixSocketLayer::createUdpSocket() {
  const SocketHandle socket = sockets_.create();
  if (socket != kInvalidSocket) {
    enlargeReceiveBuffer(socket);
  }
  return socket;
}

bool PosixSocketLayer::enableReuseAddress(SocketHandle socket) { return sockets_.enableReuseAddress(socket); }

bool PosixSocketLayer::enableBroadcast(SocketHandle socket) { return sockets_.enableBroadcast(socket); }

bool PosixSocketLayer::pinToInterface(SocketHandle socket, std::uint32_t interfaceIndex) {
  return sockets_.pinToInterface(socket, interfaceIndex);
}

bool PosixSocketLayer::bindTo(SocketHandle socket, NetAddress address, std::uint16_t port) {
  if (!sockets_.bindTo(socket, address, port)) {
    return false;
  }
  // A negative value means the socket has no companion; a companion gets the enlarged buffer too,
  // since drainLocked reads from it as well.
  const int companion = sockets_.companionOf(socket);
  if (companion >= 0) {
    enlargeReceiveBuffer(companion);
  }
  return true;
}

void PosixSocketLayer::notifyReadable(SocketHandle socket, NotificationWindow* window) {
  std::lock_guard lock(mutex_);
  sockets_.makeNonBlocking(socket);
  // try_emplace keeps an existing entry, so registering again neither empties the queue nor loses
  // its drop count.
  Receiving& receiving =
      receiving_.try_emplace(socket, Receiving{nullptr, DatagramQueue(storedLength_, queueLimitBytes_)}).first->second;
  // Any earlier watch is dropped first; with a null window the socket stays unwatched but keeps
  // its queue for receiveFrom.
  unregisterLocked(socket, receiving);
  if (window == nullptr) {
    return;
  }
  if (!watch_.watch(socket, sockets_.companionOf(socket))) {
    recordSocketFailure();
    return;
  }
  // Set under the same lock as the watch, and onReadable takes that lock before reading the
  // window, so the pump never finds a watched socket without one.
  receiving.window = window;
}

void PosixSocketLayer::unregisterLocked(SocketHandle socket, Receiving& receiving) {
  watch_.unwatch(socket);
  receiving.window = nullptr;
}

// On the pump thread: drain under the lock, post outside it.
void PosixSocketLayer::onReadable(std::uint64_t key) {
  NotificationWindow* window = nullptr;
  SocketHandle socket = kInvalidSocket;
  std::size_t queued = 0;
  {
    std::lock_guard lock(mutex_);
    const auto ready = watch_.find(key);
    if (!ready) {
      return;  // closed since the wait returned
    }
    socket = ready->socket;
    Receiving& receiving = receiving_.at(socket);
    queued = drainLocked(socket, receiving, ready->companion);
    window = receiving.window;
    // begin runs while the socket is still registered and under the lock, so a closeSocket that
    // unregisters afterwards is bound to wait for these posts.
    if (queued > 0) {
      posting_.begin();
    }
  }
  if (queued == 0) {
    return;
  }
  // Posted without the lock, so a window that calls receiveFrom during the post does not block on
  // mutex_.
  for (std::size_t count = 0; count < queued; ++count) {
    window->postSocketNotification(socket, socketNotificationParam(kFdRead));
  }
  // end wakes any closeSocket waiting in waitUntilIdle.
  std::lock_guard lock(mutex_);
  posting_.end();
}

std::size_t PosixSocketLayer::drainLocked(SocketHandle socket, Receiving& receiving, bool companion) {
  std::size_t queued = 0;
  for (int read = 0; read < kReadsPerEvent; ++read) {
    NetAddress sender = 0;
    const long length = companion ? sockets_.receiveFromCompanion(socket, pumpBuffer_.data(), pumpBuffer_.size(), sender)
                                  : receiveDatagram(socket, pumpBuffer_.data(), pumpBuffer_.size(), sender);
    // A negative length, nothing pending or a failed read, ends the drain before the 256 reads.
    if (length < 0) {
      break;
    }
    // A datagram the queue refuses is not counted, so no notification is posted for it.
    if (receiving.queue.push(pumpBuffer_.data(), static_cast<std::size_t>(length), sender)) {
      ++queued;
    }
  }
  return queued;
}

long PosixSocketLayer::sendTo(SocketHandle socket, const std::uint8_t* data, std::size_t length,
                              NetAddress destination, std::uint16_t port) {
  return sockets_.sendTo(socket, data, length, destination, port);
}

// The queue first; then what the kernel holds for the socket, then for its companion. The lock
// is held throughout so that the pump cannot slip an older datagram in behind a newer one.
long PosixSocketLayer::receiveFrom(SocketHandle socket, std::uint8_t* buffer, std::size_t capacity,
                                   NetAddress* sender) {
  std::lock_guard lock(mutex_);
  NetAddress from = 0;
  std::size_t length = 0;
  const auto found = receiving_.find(socket);
  if (found != receiving_.end() && !found->second.queue.empty()) {
    const QueuedDatagram datagram = *found->second.queue.pop();
    // The datagram is already popped, so it is lost: with storedLength 1024 a 1500-byte datagram
    // is incomplete and fails with EMSGSIZE whatever the capacity.
    if (!datagram.complete() || datagram.length > capacity) {
      return recordSocketFailure(EMSGSIZE);
    }
    std::copy(datagram.bytes.begin(), datagram.bytes.end(), buffer);
    length = datagram.length;
    from = datagram.sender;
  } else {
    const long got = sockets_.receive(socket, buffer, capacity, from);
    if (got < 0) {
      return recordSocketFailure(errno);
    }
    length = static_cast<std::size_t>(got);
    // A reported length beyond the buffer means the datagram did not fit; it fails with EMSGSIZE
    // rather than returning cut bytes.
    if (length > capacity) {
      return recordSocketFailure(EMSGSIZE);
    }
  }
  if (sender != nullptr) {
    *sender = from;
  }
  return static_cast<long>(length);
}

// Unregistered before it is closed: descriptor numbers are reused at once.
void PosixSocketLayer::closeSocket(SocketHandle socket) {
  // A unique_lock, because waitUntilIdle must release it while it waits.
  std::unique_lock lock(mutex_);
  const auto found = receiving_.find(socket);
  if (found != receiving_.end()) {
    unregisterLocked(socket, found->second);
    // Drops of a closed socket's queue are kept so that droppedDatagrams never goes down.
    droppedByClosed_ += found->second.queue.dropped();
    receiving_.erase(found);
  }
  sockets_.close(socket);
  // On the pump thread, a close from inside a post would wait for the post's own end and never
  // return, so the wait is skipped there.
  if (!watch_.onPumpThread()) {
    posting_.waitUntilIdle(lock);
  }
}

std::uint32_t PosixSocketLayer::lastErrorCode() const { return lastSocketFailure(); }

std::uint64_t PosixSocketLayer::droppedDatagrams() const {
  std::lock_guard lock(mutex_);
  std::uint64_t dropped = droppedByClosed_;
  for (const auto& entry : receiving_) {
    dropped += entry.second.queue.dropped();
  }
  return dropped;
}

}  // namespace netvell
