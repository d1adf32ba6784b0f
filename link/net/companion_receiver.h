#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "link/net/socket_layer.h"

namespace netvell {

// The wildcard socket (0.0.0.0) beside a broadcast-enabled socket, at the same port: Linux
// gives broadcasts only to wildcard sockets. It hears every adapter's broadcasts and keeps only
// those that came in on the pinned interface (IP_PKTINFO). Not thread-safe: its owner guards it.
class CompanionReceiver {
 public:
  // Bound and ready, or null with errno set.
  static std::unique_ptr<CompanionReceiver> open(std::uint16_t port, unsigned interfaceIndex);
  ~CompanionReceiver();
  CompanionReceiver(const CompanionReceiver&) = delete;
  CompanionReceiver& operator=(const CompanionReceiver&) = delete;

  int descriptor() const { return descriptor_; }

  // The next datagram that came in on the interface, as receiveDatagram returns it; datagrams
  // from other interfaces are read and discarded on the way. -1 with errno set (EAGAIN) when
  // none is pending.
  long receive(std::uint8_t* buffer, std::size_t capacity, NetAddress& sender);

 private:
  CompanionReceiver(int descriptor, unsigned interfaceIndex)
      : descriptor_(descriptor), interfaceIndex_(interfaceIndex) {}

  const int descriptor_;
  const unsigned interfaceIndex_;
};

}  // namespace netvell
