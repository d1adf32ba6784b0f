#pragma once

#include "link/net/socket_layer.h"

namespace netvell {

// Stub until the POSIX implementation lands.
class PosixSocketLayer final : public SocketLayer {
 public:
  SocketHandle createUdpSocket() override { return kInvalidSocket; }
  bool enableReuseAddress(SocketHandle) override { return false; }
  bool enableBroadcast(SocketHandle) override { return false; }
  bool bindTo(SocketHandle, NetAddress, std::uint16_t) override { return false; }
  void notifyReadable(SocketHandle, NotificationWindow*) override {}
  long sendTo(SocketHandle, const std::uint8_t*, std::size_t, NetAddress, std::uint16_t) override { return -1; }
  long receiveFrom(SocketHandle, std::uint8_t*, std::size_t, NetAddress*) override { return -1; }
  void closeSocket(SocketHandle) override {}
  std::uint32_t lastErrorCode() const override { return 0; }
};

}  // namespace netvell
