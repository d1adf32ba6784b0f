#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "link/net/readiness_pump.h"
#include "link/net/socket_layer.h"

namespace netvell {

// The sockets a layer has its ReadinessPump watch, each with its companion, under keys that
// are never reused, so that a report for a socket closed in the meantime finds nothing.
// Not thread-safe: the owning layer calls it under its lock, also from `ready`, which runs on
// the pump thread. The pump starts with the first watch; the destructor joins its thread, so
// this is the last member of its owner.
class SocketWatch {
 public:
  // What a reported key stands for.
  struct Ready {
    SocketHandle socket = kInvalidSocket;
    bool companion = false;
  };

  explicit SocketWatch(std::function<void(std::uint64_t key)> ready) : ready_(std::move(ready)) {}

  // Watches the socket and, unless it is -1, its companion's descriptor; with `once`, each is
  // reported one time only until rearm. False with errno set when either could not be
  // watched; then neither is.
  bool watch(SocketHandle socket, int companion, bool once = false);
  void unwatch(SocketHandle socket);
  std::optional<Ready> find(std::uint64_t key) const;
  // A socket watched `once` is reported again, and so is its companion.
  void rearm(SocketHandle socket);
  bool onPumpThread() const { return pump_ && pump_->onPumpThread(); }

 private:
  struct Keys {
    std::uint64_t own = 0;
    std::uint64_t companion = 0;  // 0 without a companion
    int companionDescriptor = -1;
  };

  std::function<void(std::uint64_t)> ready_;
  std::map<SocketHandle, Keys> sockets_;
  std::map<std::uint64_t, Ready> keys_;
  std::uint64_t nextKey_ = 1;
  std::unique_ptr<ReadinessPump> pump_;  // last member: its thread stops before the rest goes
};

}  // namespace netvell
