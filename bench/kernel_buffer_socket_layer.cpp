#include "bench/kernel_buffer_socket_layer.h"

#include <cerrno>

#include "link/net/notification_window.h"
#include "link/net/socket_failure.h"

namespace netvell::bench {

KernelBufferSocketLayer::~KernelBufferSocketLayer() = default;

void KernelBufferSocketLayer::notifyReadable(SocketHandle socket, NotificationWindow* window) {
  std::lock_guard lock(mutex_);
  sockets_.makeNonBlocking(socket);
  unregisterLocked(socket);
  if (window == nullptr) {
    return;
  }
  if (!pump_) {
    pump_ = std::make_unique<ReadinessPump>([this](std::uint64_t key) { onReadable(key); });
  }
  Registration& registration = registered_[socket];
  registration.window = window;
  registration.ownKey = nextKey_++;
  watched_[registration.ownKey] = socket;
  bool watching = pump_->add(socket, registration.ownKey, true);
  const int companion = sockets_.companionOf(socket);
  if (watching && companion >= 0) {
    registration.companionKey = nextKey_++;
    watched_[registration.companionKey] = socket;
    watching = pump_->add(companion, registration.companionKey, true);
  }
  if (!watching) {
    recordSocketFailure();
    unregisterLocked(socket);
  }
}

void KernelBufferSocketLayer::unregisterLocked(SocketHandle socket) {
  const auto found = registered_.find(socket);
  if (found == registered_.end()) {
    return;
  }
  watched_.erase(found->second.ownKey);
  watched_.erase(found->second.companionKey);
  registered_.erase(found);
  pump_->remove(socket);
  const int companion = sockets_.companionOf(socket);
  if (companion >= 0) {
    pump_->remove(companion);
  }
}

// On the pump thread: one notification for the readiness, posted outside the lock.
void KernelBufferSocketLayer::onReadable(std::uint64_t key) {
  NotificationWindow* window = nullptr;
  SocketHandle socket = kInvalidSocket;
  {
    std::lock_guard lock(mutex_);
    const auto found = watched_.find(key);
    if (found == watched_.end()) {
      return;  // closed since the wait returned
    }
    socket = found->second;
    window = registered_.at(socket).window;
    posting_.begin();
  }
  window->postSocketNotification(socket, socketNotificationParam(kFdRead));
  posting_.end();
}

// Each read renews the readiness report of the socket and its companion.
long KernelBufferSocketLayer::receiveFrom(SocketHandle socket, std::uint8_t* buffer, std::size_t capacity,
                                          NetAddress* sender) {
  std::lock_guard lock(mutex_);
  NetAddress from = 0;
  const long got = sockets_.receive(socket, buffer, capacity, from);
  const int error = errno;
  const auto found = registered_.find(socket);
  if (found != registered_.end()) {
    pump_->rearm(socket, found->second.ownKey);
    const int companion = sockets_.companionOf(socket);
    if (companion >= 0) {
      pump_->rearm(companion, found->second.companionKey);
    }
  }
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

void KernelBufferSocketLayer::closeSocket(SocketHandle socket) {
  bool onPumpThread = false;
  {
    std::lock_guard lock(mutex_);
    unregisterLocked(socket);
    sockets_.close(socket);
    onPumpThread = pump_ && pump_->onPumpThread();
  }
  if (!onPumpThread) {
    posting_.waitUntilIdle();
  }
}

std::uint32_t KernelBufferSocketLayer::lastErrorCode() const { return lastSocketFailure(); }

}  // namespace netvell::bench
