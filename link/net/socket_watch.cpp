/*
 * Gives each watched socket fresh pump keys for itself and its optional companion, and maps each
 * key back to its socket so reports are resolved with find. watch replaces an earlier watch of the
 * socket, starts the pump on first use, and undoes both maps when an add fails; unwatch and rearm
 * act through the same key pair.
 */
#include "link/net/socket_watch.h"

#include <cerrno>

namespace netvell {

bool SocketWatch::watch(SocketHandle socket, int companion, bool once) {
  unwatch(socket);
  if (!pump_) {
    pump_ = std::make_unique<ReadinessPump>(ready_);
  }
  // Keys count up from 1 and are never reused, so 0 names no live key and marks a missing
  // companion.
  Keys keys{nextKey_++, companion >= 0 ? nextKey_++ : 0, companion};
  sockets_[socket] = keys;
  keys_[keys.own] = Ready{socket, false};
  if (companion >= 0) {
    keys_[keys.companion] = Ready{socket, true};
  }
  if (!pump_->add(socket, keys.own, once) || (companion >= 0 && !pump_->add(companion, keys.companion, once))) {
    // unwatch can change errno, so the add's code is kept across it.
    const int error = errno;
    unwatch(socket);
    errno = error;
    return false;
  }
  return true;
}

void SocketWatch::unwatch(SocketHandle socket) {
  const auto found = sockets_.find(socket);
  if (found == sockets_.end()) {
    return;
  }
  const Keys keys = found->second;
  sockets_.erase(found);
  keys_.erase(keys.own);
  pump_->remove(socket);
  if (keys.companionDescriptor >= 0) {
    keys_.erase(keys.companion);
    pump_->remove(keys.companionDescriptor);
  }
}

std::optional<SocketWatch::Ready> SocketWatch::find(std::uint64_t key) const {
  const auto found = keys_.find(key);
  return found != keys_.end() ? std::optional(found->second) : std::nullopt;
}

void SocketWatch::rearm(SocketHandle socket) {
  const auto found = sockets_.find(socket);
  if (found == sockets_.end()) {
    return;
  }
  pump_->rearm(socket, found->second.own);
  if (found->second.companionDescriptor >= 0) {
    pump_->rearm(found->second.companionDescriptor, found->second.companion);
  }
}

}  // namespace netvell
