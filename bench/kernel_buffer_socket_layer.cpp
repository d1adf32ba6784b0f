#include "bench/kernel_buffer_socket_layer.h"

#include <cerrno>

#include "link/net/notification_window.h"
#include "link/net/socket_failure.h"

namespace netvell::bench {

KernelBufferSocketLayer::KernelBufferSocketLayer() : watch_([this](std::uint64_t key) { onReadable(key); }) {}

KernelBufferSocketLayer::~KernelBufferSocketLayer() = default;

void KernelBufferSocketLayer::notifyReadable(SocketHandle socket, NotificationWindow* window) {
  std::lock_guard lock(mutex_);
  sockets_.makeNonBlocking(socket);
  watch_.unwatch(socket);
  windows_.erase(socket);
  if (window == nullptr) {
    return;
  }
  if (!watch_.watch(socket, sockets_.companionOf(socket), true)) {
    recordSocketFailure();
    return;
  }
  windows_[socket] = window;
}

// On the pump thread: one notification for the readiness, posted outside the lock.
void KernelBufferSocketLayer::onReadable(std::uint64_t key) {
  NotificationWindow* window = nullptr;
  SocketHandle socket = kInvalidSocket;
  {
    std::lock_guard lock(mutex_);
    const auto ready = watch_.find(key);
    if (!ready) {
      return;  // closed since the wait returned
    }
    socket = ready->socket;
    window = windows_.at(socket);
    posting_.begin();
  }
  window->postSocketNotification(socket, socketNotificationParam(kFdRead));
  std::lock_guard lock(mutex_);
  posting_.end();
}

// Each read renews the readiness report of the socket and its companion.
long KernelBufferSocketLayer::receiveFrom(SocketHandle socket, std::uint8_t* buffer, std::size_t capacity,
                                          NetAddress* sender) {
  std::lock_guard lock(mutex_);
  NetAddress from = 0;
  const long got = sockets_.receive(socket, buffer, capacity, from);
  const int error = errno;
  watch_.rearm(socket);
  if (got < 0) {
    return recordSocketFailure(error);
  }
  if (static_cast<std::size_t>(got) > capacity) {
    return recordSocketFailure(EMSGSIZE);
  }
  if (sender != nullptr) {
    *sender = from;
  }
  return got;
}

// Unwatched before it is closed: descriptor numbers are reused at once.
void KernelBufferSocketLayer::closeSocket(SocketHandle socket) {
  std::unique_lock lock(mutex_);
  watch_.unwatch(socket);
  windows_.erase(socket);
  sockets_.close(socket);
  if (!watch_.onPumpThread()) {
    posting_.waitUntilIdle(lock);
  }
}

std::uint32_t KernelBufferSocketLayer::lastErrorCode() const { return lastSocketFailure(); }

}  // namespace netvell::bench
