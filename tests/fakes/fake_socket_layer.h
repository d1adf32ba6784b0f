/*
 * Stands in for the platform's UDP socket calls. Each created socket gets a Socket record in a map
 * keyed by handle, and the option, pin, bind and notify calls set fields of that record. sendTo
 * appends to a list of Sent datagrams, and receiveFrom takes what deliver queued. A test sets the
 * public fail* fields or sendResult before the call it wants to fail, and the failing call stores
 * its code where lastErrorCode finds it. One mutex guards all state, so the code under test may
 * call from any thread while the test reads copies of what was recorded.
 */
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "link/datagrams.h"
#include "link/net/host_addresses.h"
#include "link/net/notification_window.h"
#include "link/net/socket_layer.h"

namespace netvell::testing {

// A socket layer held in memory: it records what is sent, queues what tests deliver, and
// fails the calls that a test names.
class FakeSocketLayer final : public SocketLayer {
 public:
  // The state of one socket as the calls left it; socket() hands tests a copy of it.
  struct Socket {
    bool reuseAddress = false;
    bool broadcast = false;
    // Empty until pinToInterface succeeds, so a test can tell an unpinned socket from one pinned
    // to any index, including 0.
    std::optional<std::uint32_t> pinnedInterface;
    std::optional<NetAddress> boundAddress;
    std::uint16_t boundPort = 0;
    // Set by notifyReadable; deliver posts FD_READ only while this is non-null.
    NotificationWindow* window = nullptr;
    bool notified = false;
    // closeSocket only sets this: the record stays, so createdCount still counts the socket and
    // socket() can still read it, while receiveFrom returns -1 on it.
    bool closed = false;
    // Datagrams queued by deliver with their senders, taken oldest first by receiveFrom.
    std::deque<std::pair<std::vector<std::uint8_t>, NetAddress>> inbox;
  };
  // One datagram that sendTo accepted, with its own copy of the bytes.
  struct Sent {
    SocketHandle socket;
    std::vector<std::uint8_t> bytes;
    NetAddress destination;
    std::uint16_t port;
  };

  // The code a refused unicast destination leaves behind, as on Linux (EADDRNOTAVAIL).
  static constexpr std::uint32_t kRefusedDestinationError = 99;

  // Failures to inject; each holds the error code the failing call leaves behind.
  std::optional<std::uint32_t> failCreate;
  std::optional<std::uint32_t> failReuseAddress;
  std::optional<std::uint32_t> failBroadcast;
  std::optional<std::uint32_t> failPin;
  std::optional<std::uint32_t> failBind;
  // When set, sendTo reports this instead of the full length (negative: a failed send).
  std::optional<long> sendResult;
  // Stored as the last error only when a negative sendResult makes a send fail.
  std::uint32_t sendError = 0;

  // Handles count up from nextHandle_ and are never reused, so a closed socket's handle stays
  // apart from every later one.
  SocketHandle createUdpSocket() override {
    std::lock_guard lock(mutex_);
    if (failCreate) {
      lastError_ = *failCreate;
      return kInvalidSocket;
    }
    const SocketHandle handle = nextHandle_++;
    sockets_[handle] = Socket{};
    return handle;
  }
  // Both options go through option(), which sets the flag only when no failure is injected for it.
  bool enableReuseAddress(SocketHandle socket) override {
    return option(socket, failReuseAddress, &Socket::reuseAddress);
  }
  bool enableBroadcast(SocketHandle socket) override {
    return option(socket, failBroadcast, &Socket::broadcast);
  }
  // Any index is taken (tests list adapters without one); failPin stands for the platform's refusal.
  bool pinToInterface(SocketHandle socket, std::uint32_t interfaceIndex) override {
    std::lock_guard lock(mutex_);
    if (failPin) {
      lastError_ = *failPin;
      return false;
    }
    // at() throws std::out_of_range for a handle that was never created.
    sockets_.at(socket).pinnedInterface = interfaceIndex;
    return true;
  }
  // Only a successful bind counts in bindCount_; binding again overwrites the address and port.
  bool bindTo(SocketHandle socket, NetAddress address, std::uint16_t port) override {
    std::lock_guard lock(mutex_);
    if (failBind) {
      lastError_ = *failBind;
      return false;
    }
    sockets_.at(socket).boundAddress = address;
    sockets_.at(socket).boundPort = port;
    ++bindCount_;
    return true;
  }
  // Records the window for deliver and posts nothing itself, even when the inbox already holds
  // datagrams.
  void notifyReadable(SocketHandle socket, NotificationWindow* window) override {
    std::lock_guard lock(mutex_);
    sockets_.at(socket).window = window;
    sockets_.at(socket).notified = true;
  }
  // The checks run in this order: a refused unicast destination fails before any injected result;
  // then a negative sendResult fails with sendError; otherwise the datagram is recorded whole.
  // Example: sendResult 4 on a 10-byte send records all 10 bytes and returns 4.
  long sendTo(SocketHandle socket, const std::uint8_t* data, std::size_t length,
              NetAddress destination, std::uint16_t port) override {
    std::lock_guard lock(mutex_);
    // The limited broadcast address goes through without asking isRefusedUnicastDestination.
    if (destination != kLimitedBroadcast && isRefusedUnicastDestination(destination)) {
      lastError_ = kRefusedDestinationError;
      return -1;
    }
    if (sendResult && *sendResult < 0) {
      lastError_ = sendError;
      return *sendResult;
    }
    sent_.push_back(Sent{socket, std::vector<std::uint8_t>(data, data + length), destination, port});
    return sendResult ? *sendResult : static_cast<long>(length);
  }
  // Every call counts and records its socket, even one that returns -1, so tests see reads on an
  // empty, closed or unknown socket.
  long receiveFrom(SocketHandle socket, std::uint8_t* buffer, std::size_t capacity,
                   NetAddress* sender) override {
    std::lock_guard lock(mutex_);
    ++receiveCalls_;
    lastReceiveSocket_ = socket;
    auto found = sockets_.find(socket);
    if (found == sockets_.end() || found->second.closed || found->second.inbox.empty()) {
      return -1;
    }
    // Taken before the size check: a datagram larger than capacity is dropped and the call returns
    // -1 without touching buffer or sender.
    auto [bytes, from] = std::move(found->second.inbox.front());
    found->second.inbox.pop_front();
    if (bytes.size() > capacity) {
      return -1;
    }
    std::copy(bytes.begin(), bytes.end(), buffer);
    *sender = from;
    return static_cast<long>(bytes.size());
  }
  void closeSocket(SocketHandle socket) override {
    std::lock_guard lock(mutex_);
    sockets_.at(socket).closed = true;
  }
  // Keeps the last failure's code; successful calls leave it unchanged.
  std::uint32_t lastErrorCode() const override {
    std::lock_guard lock(mutex_);
    return lastError_;
  }

  // Queues a datagram for `socket`; with `notify`, posts its FD_READ as the platform would.
  void deliver(SocketHandle socket, std::vector<std::uint8_t> bytes, NetAddress sender,
               bool notify = true) {
    // The window is read under the lock but posted to after the lock is released, so a window
    // whose post leads straight back into this layer does not block on the mutex this thread still
    // holds.
    NotificationWindow* window = nullptr;
    {
      std::lock_guard lock(mutex_);
      Socket& target = sockets_.at(socket);
      target.inbox.emplace_back(std::move(bytes), sender);
      window = target.window;
    }
    if (notify && window != nullptr) {
      window->postSocketNotification(socket, socketNotificationParam(kFdRead));
    }
  }

  // Returned by value, so the test reads it without holding the lock.
  Socket socket(SocketHandle handle) const {
    std::lock_guard lock(mutex_);
    return sockets_.at(handle);
  }
  // In handle order, as the map keeps them, leaving closed sockets out.
  std::vector<SocketHandle> openSockets() const {
    std::lock_guard lock(mutex_);
    std::vector<SocketHandle> open;
    for (const auto& [handle, state] : sockets_) {
      if (!state.closed) open.push_back(handle);
    }
    return open;
  }
  // Includes closed sockets, since closing never erases a record.
  std::size_t createdCount() const {
    std::lock_guard lock(mutex_);
    return sockets_.size();
  }
  int bindCount() const {
    std::lock_guard lock(mutex_);
    return bindCount_;
  }
  std::vector<Sent> sent() const {
    std::lock_guard lock(mutex_);
    return sent_;
  }
  int receiveCalls() const {
    std::lock_guard lock(mutex_);
    return receiveCalls_;
  }
  SocketHandle lastReceiveSocket() const {
    std::lock_guard lock(mutex_);
    return lastReceiveSocket_;
  }

 private:
  // flag points at the Socket member to set, so one body serves both options.
  bool option(SocketHandle socket, const std::optional<std::uint32_t>& failure, bool Socket::*flag) {
    std::lock_guard lock(mutex_);
    if (failure) {
      lastError_ = *failure;
      return false;
    }
    sockets_.at(socket).*flag = true;
    return true;
  }

  mutable std::mutex mutex_;
  std::map<SocketHandle, Socket> sockets_;
  std::vector<Sent> sent_;
  SocketHandle nextHandle_ = 3;
  std::uint32_t lastError_ = 0;
  int bindCount_ = 0;
  int receiveCalls_ = 0;
  // kInvalidSocket until the first receiveFrom.
  SocketHandle lastReceiveSocket_ = kInvalidSocket;
};

}  // namespace netvell::testing
