#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>

#include "link/net/device_link_sockets.h"
#include "link/net/posting_tracker.h"
#include "link/net/socket_layer.h"
#include "link/net/socket_watch.h"

namespace netvell::bench {

// A socket layer that receives as the original platform does, for comparison runs: the
// device link's sockets with the same rules as the program's, the kernel's default receive
// buffer, nothing read before the owning thread reads, and one FD_READ notification per
// readiness, renewed by each receiveFrom on the socket.
//
// Threads: any thread may call any operation. One pump thread (started by the first
// notifyReadable, joined by the destructor) posts the notifications, never while holding the
// layer's lock; closeSocket waits until notifications already being posted are handed over.
class KernelBufferSocketLayer final : public SocketLayer {
 public:
  KernelBufferSocketLayer();
  ~KernelBufferSocketLayer() override;
  KernelBufferSocketLayer(const KernelBufferSocketLayer&) = delete;
  KernelBufferSocketLayer& operator=(const KernelBufferSocketLayer&) = delete;

  SocketHandle createUdpSocket() override { return sockets_.create(); }
  bool enableReuseAddress(SocketHandle socket) override { return sockets_.enableReuseAddress(socket); }
  bool enableBroadcast(SocketHandle socket) override { return sockets_.enableBroadcast(socket); }
  bool pinToInterface(SocketHandle socket, std::uint32_t interfaceIndex) override {
    return sockets_.pinToInterface(socket, interfaceIndex);
  }
  bool bindTo(SocketHandle socket, NetAddress address, std::uint16_t port) override {
    return sockets_.bindTo(socket, address, port);
  }
  void notifyReadable(SocketHandle socket, NotificationWindow* window) override;
  long sendTo(SocketHandle socket, const std::uint8_t* data, std::size_t length, NetAddress destination,
              std::uint16_t port) override {
    return sockets_.sendTo(socket, data, length, destination, port);
  }
  long receiveFrom(SocketHandle socket, std::uint8_t* buffer, std::size_t capacity, NetAddress* sender) override;
  void closeSocket(SocketHandle socket) override;
  std::uint32_t lastErrorCode() const override;

  // Nothing is queued here, so nothing is dropped here: the kernel drops instead.
  std::uint64_t droppedDatagrams() const { return 0; }

 private:
  void onReadable(std::uint64_t key);

  DeviceLinkSockets sockets_;
  std::mutex mutex_;
  // Guarded by mutex_:
  std::map<SocketHandle, NotificationWindow*> windows_;  // of registered sockets
  PostingTracker posting_;
  // Last member: its pump thread stops before the rest goes.
  SocketWatch watch_;
};

}  // namespace netvell::bench
