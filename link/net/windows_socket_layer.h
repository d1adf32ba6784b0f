#pragma once

#include <winsock2.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "link/net/datagram_queue.h"
#include "link/net/next_hops.h"
#include "link/net/posting_tracker.h"
#include "link/net/socket_layer.h"

namespace netvell {

// The socket layer on Windows, over Winsock 2 (started once per layer). The rules of the device
// link hold as on Linux, by Windows' own means:
//  - pinToInterface sets IP_UNICAST_IF (the index in network byte order, as Windows takes it);
//    a broadcast-enabled socket bound to the adapter's address hears the broadcasts that come
//    in on that adapter, so no companion socket is needed.
//  - Unicasts go with MSG_DONTROUTE, which Windows may ignore: a unicast is refused
//    (WSAENETUNREACH) unless the route through the pinned interface leads to the destination
//    itself, not to a gateway (NextHops). Destinations that cannot be one device on the link are
//    refused (WSAEADDRNOTAVAIL).
//  - A device's port-unreachable answer must not fail the next receive (SIO_UDP_CONNRESET off).
// Handles are small numbers of the layer's own, never reused while the layer lives; codes are
// Winsock's (WSAGetLastError), kept per thread for lastErrorCode.
//
// Threads: any thread may call any operation. One pump thread (started by the first
// notifyReadable, joined by the destructor) waits for the registered sockets' events
// (WSAEventSelect), drains what arrived into a bounded DatagramQueue per socket and posts one
// FD_READ notification per queued datagram, never while holding the layer's lock. closeSocket
// waits until notifications already being posted are handed over, so a window may be destroyed
// once its sockets are closed; a window's postSocketNotification must therefore never wait for
// a thread that may be inside closeSocket.
class WindowsSocketLayer final : public SocketLayer {
 public:
  // Queued datagrams keep at most `storedLength` bytes; a socket's queue takes at most
  // `queueLimitBytes`, datagrams beyond are dropped.
  explicit WindowsSocketLayer(NextHops& nextHops, std::size_t storedLength = 1024,
                              std::size_t queueLimitBytes = 32u << 20);
  ~WindowsSocketLayer() override;
  WindowsSocketLayer(const WindowsSocketLayer&) = delete;
  WindowsSocketLayer& operator=(const WindowsSocketLayer&) = delete;

  SocketHandle createUdpSocket() override;
  bool enableReuseAddress(SocketHandle socket) override;
  bool enableBroadcast(SocketHandle socket) override;
  bool pinToInterface(SocketHandle socket, std::uint32_t interfaceIndex) override;
  bool bindTo(SocketHandle socket, NetAddress address, std::uint16_t port) override;
  void notifyReadable(SocketHandle socket, NotificationWindow* window) override;
  long sendTo(SocketHandle socket, const std::uint8_t* data, std::size_t length,
              NetAddress destination, std::uint16_t port) override;
  long receiveFrom(SocketHandle socket, std::uint8_t* buffer, std::size_t capacity,
                   NetAddress* sender) override;
  void closeSocket(SocketHandle socket) override;
  std::uint32_t lastErrorCode() const override;

 private:
  struct Entry {
    SOCKET socket = INVALID_SOCKET;
    bool broadcast = false;
    std::uint32_t interfaceIndex = 0;  // pinned to; 0 while not pinned
    NetAddress boundAddress = 0;
    WSAEVENT event = WSA_INVALID_EVENT;  // while registered
    NotificationWindow* window = nullptr;  // null while not registered
    DatagramQueue queue;
  };

  Entry* findLocked(SocketHandle socket);
  bool setOption(SocketHandle socket, int level, int name, DWORD value);
  void unregisterLocked(Entry& entry);
  void runPump();
  // Reads what is pending on the socket into its queue; the count queued.
  std::size_t drainLocked(Entry& entry);

  NextHops& nextHops_;
  const std::size_t storedLength_;
  const std::size_t queueLimitBytes_;
  const bool started_;  // WSAStartup succeeded
  mutable std::mutex mutex_;
  // Guarded by mutex_:
  std::map<SocketHandle, Entry> sockets_;
  SocketHandle nextHandle_ = 1;
  std::vector<WSAEVENT> retired_;  // events of closed sockets, closed by the pump between waits
  bool stopping_ = false;
  std::vector<std::uint8_t> pumpBuffer_;
  PostingTracker posting_;
  // Wakes the pump to wait anew or to stop.
  const WSAEVENT wake_;
  // Last member: its thread stops before the rest goes.
  std::jthread pump_;
};

}  // namespace netvell
