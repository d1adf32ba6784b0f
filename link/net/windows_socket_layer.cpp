/*
 * Implements the device link's UDP socket layer on Winsock, keeping each socket in a handle-keyed
 * map under one mutex, together with its pin, bound address, event registration and DatagramQueue.
 * Sends ask NextHops with the lock released, then send under it; receives take the queue before
 * the socket. A pump thread waits on the registered sockets' events plus a wake event, drains
 * signalled sockets into their queues and posts outside the lock. Unregistered events are retired
 * to the pump, which closes them between waits.
 */
#include "link/net/windows_socket_layer.h"

#include <ws2tcpip.h>
#include <mswsock.h>

#include <algorithm>

#include "link/net/host_addresses.h"
#include "link/net/notification_window.h"
#include "link/net/socket_failure.h"

namespace netvell {

namespace {

// Reads per readiness event; the event comes back for the rest.
constexpr int kReadsPerEvent = 256;
// Sizes pumpBuffer_ so that any IPv4 UDP datagram fits whole in one pump read.
constexpr std::size_t kLargestUdpPayload = 65535;
// The kernel receive buffer asked for: headroom for the moments before the pump gets to run.
constexpr DWORD kReceiveBufferBytes = 4 << 20;

// Records the calling thread's Winsock error and returns false, so a call can end in `== 0 ||
// recordWinsockFailure()`.
bool recordWinsockFailure() {
  recordSocketFailure(WSAGetLastError());
  return false;
}

sockaddr_in socketAddress(NetAddress address, std::uint16_t port) {
  sockaddr_in result{};
  result.sin_family = AF_INET;
  result.sin_port = htons(port);
  result.sin_addr.s_addr = address;
  return result;
}

}  // namespace

// When WSAStartup fails the layer is still built, but createUdpSocket refuses with
// WSANOTINITIALISED and the destructor skips WSACleanup.
WindowsSocketLayer::WindowsSocketLayer(NextHops& nextHops, std::size_t storedLength, std::size_t queueLimitBytes)
    : nextHops_(nextHops),
      storedLength_(storedLength),
      queueLimitBytes_(queueLimitBytes),
      started_([] {
        WSADATA data{};
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
      }()),
      pumpBuffer_(kLargestUdpPayload),
      wake_(WSACreateEvent()) {}

// stopping_ is set under the lock and the pump is woken so it returns at its next check; sockets
// and events are closed only after join, and retired events the pump had not yet closed are closed
// here.
WindowsSocketLayer::~WindowsSocketLayer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  WSASetEvent(wake_);
  if (pump_.joinable()) {
    pump_.join();
  }
  for (auto& [handle, entry] : sockets_) {
    unregisterLocked(entry);
    closesocket(entry.socket);
  }
  for (WSAEVENT event : retired_) {
    WSACloseEvent(event);
  }
  WSACloseEvent(wake_);
  if (started_) {
    WSACleanup();
  }
}

// An unknown or closed handle records WSAENOTSOCK and yields null; the pointer is valid only while
// the caller holds mutex_.
WindowsSocketLayer::Entry* WindowsSocketLayer::findLocked(SocketHandle socket) {
  const auto found = sockets_.find(socket);
  if (found == sockets_.end()) {
    recordSocketFailure(WSAENOTSOCK);
    return nullptr;
  }
  return &found->second;
}

SocketHandle WindowsSocketLayer::createUdpSocket() {
  if (!started_) {
    recordSocketFailure(WSANOTINITIALISED);
    return kInvalidSocket;
  }
  const SOCKET created = WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
  if (created == INVALID_SOCKET) {
    recordWinsockFailure();
    return kInvalidSocket;
  }
  // Windows would fail the next receive with WSAECONNRESET after a port-unreachable answer.
  BOOL reportResets = FALSE;
  DWORD returned = 0;
  WSAIoctl(created, static_cast<DWORD>(SIO_UDP_CONNRESET), &reportResets, sizeof reportResets, nullptr, 0, &returned, nullptr, nullptr);
  // Best effort, as on Linux.
  setsockopt(created, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&kReceiveBufferBytes),
             sizeof kReceiveBufferBytes);
  std::lock_guard lock(mutex_);
  // Handles start at 1 and only grow, so a closed handle never names a later socket.
  const SocketHandle handle = nextHandle_++;
  Entry entry{created, false, 0, 0, WSA_INVALID_EVENT, nullptr, DatagramQueue(storedLength_, queueLimitBytes_)};
  sockets_.emplace(handle, std::move(entry));
  return handle;
}

bool WindowsSocketLayer::setOption(SocketHandle socket, int level, int name, DWORD value) {
  std::lock_guard lock(mutex_);
  Entry* entry = findLocked(socket);
  if (entry == nullptr) {
    return false;
  }
  return setsockopt(entry->socket, level, name, reinterpret_cast<const char*>(&value), sizeof value) == 0 ||
         recordWinsockFailure();
}

bool WindowsSocketLayer::enableReuseAddress(SocketHandle socket) { return setOption(socket, SOL_SOCKET, SO_REUSEADDR, 1); }

// The flag is recorded only once the option took; bindTo refuses a broadcast socket that is not
// pinned yet.
bool WindowsSocketLayer::enableBroadcast(SocketHandle socket) {
  if (!setOption(socket, SOL_SOCKET, SO_BROADCAST, 1)) {
    return false;
  }
  std::lock_guard lock(mutex_);
  sockets_.at(socket).broadcast = true;
  return true;
}

// Index 0 would undo a pin rather than make one. Windows takes the index in network byte order.
bool WindowsSocketLayer::pinToInterface(SocketHandle socket, std::uint32_t interfaceIndex) {
  if (interfaceIndex == 0) {
    recordSocketFailure(WSAEINVAL);
    return false;
  }
  // Index 7 goes as htonl(7); the entry keeps it in host order for NextHops.
  if (!setOption(socket, IPPROTO_IP, IP_UNICAST_IF, htonl(interfaceIndex))) {
    return false;
  }
  std::lock_guard lock(mutex_);
  sockets_.at(socket).interfaceIndex = interfaceIndex;
  return true;
}

bool WindowsSocketLayer::bindTo(SocketHandle socket, NetAddress address, std::uint16_t port) {
  std::lock_guard lock(mutex_);
  Entry* entry = findLocked(socket);
  if (entry == nullptr) {
    return false;
  }
  if (entry->broadcast && entry->interfaceIndex == 0) {
    recordSocketFailure(WSAEINVAL);  // its broadcast answers could not be told apart from other adapters'
    return false;
  }
  const sockaddr_in local = socketAddress(address, port);
  if (bind(entry->socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    return recordWinsockFailure();
  }
  // sendTo gives this address to NextHops as the source of its route query.
  entry->boundAddress = address;
  return true;
}

void WindowsSocketLayer::notifyReadable(SocketHandle socket, NotificationWindow* window) {
  std::lock_guard lock(mutex_);
  Entry* entry = findLocked(socket);
  if (entry == nullptr) {
    return;
  }
  // An earlier registration is dropped first, so a null window only unregisters; the socket turns
  // non-blocking either way, which lets drainLocked stop at the first empty read.
  unregisterLocked(*entry);
  u_long nonBlocking = 1;
  ioctlsocket(entry->socket, static_cast<long>(static_cast<unsigned>(FIONBIO)), &nonBlocking);
  if (window == nullptr) {
    return;
  }
  // The current entry is already unregistered and not counted. With 62 others, 63 < 64 passes and
  // the wait holds 64 events, the wake included; with 63 others it is refused.
  const auto registered = std::count_if(sockets_.begin(), sockets_.end(),
                                        [](const auto& other) { return other.second.window != nullptr; });
  if (registered + 1 >= WSA_MAXIMUM_WAIT_EVENTS) {
    recordSocketFailure(WSAEMFILE);  // one wait takes this many events, the pump's own included
    return;
  }
  const WSAEVENT event = WSACreateEvent();
  if (event == WSA_INVALID_EVENT || WSAEventSelect(entry->socket, event, FD_READ) != 0) {
    recordWinsockFailure();
    if (event != WSA_INVALID_EVENT) {
      WSACloseEvent(event);
    }
    return;
  }
  entry->event = event;
  entry->window = window;
  if (!pump_.joinable()) {
    pump_ = std::jthread([this] { runPump(); });
  }
  WSASetEvent(wake_);
}

// The event is closed by the pump, which may be waiting on it now.
void WindowsSocketLayer::unregisterLocked(Entry& entry) {
  // Cancelling the selection first means no further readiness sets this event; the wake makes the
  // pump drop it from its next wait.
  if (entry.event != WSA_INVALID_EVENT) {
    WSAEventSelect(entry.socket, nullptr, 0);
    retired_.push_back(entry.event);
    entry.event = WSA_INVALID_EVENT;
    WSASetEvent(wake_);
  }
  entry.window = nullptr;
}

// The pump thread: waits for the registered sockets' events and the wake event; drains a
// signalled socket under the lock and posts outside it.
void WindowsSocketLayer::runPump() {
  for (;;) {
    // Rebuilt each round; events[i] and handles[i] match, slot 0 being the wake event with no
    // socket.
    std::vector<WSAEVENT> events{wake_};
    std::vector<SocketHandle> handles{kInvalidSocket};
    {
      std::lock_guard lock(mutex_);
      for (WSAEVENT event : retired_) {
        WSACloseEvent(event);
      }
      retired_.clear();
      if (stopping_) {
        return;
      }
      for (const auto& [handle, entry] : sockets_) {
        if (entry.event != WSA_INVALID_EVENT) {
          events.push_back(entry.event);
          handles.push_back(handle);
        }
      }
    }
    const DWORD woken =
        WSAWaitForMultipleEvents(static_cast<DWORD>(events.size()), events.data(), FALSE, WSA_INFINITE, FALSE);
    if (woken == WSA_WAIT_FAILED) {
      return;
    }
    const std::size_t index = woken - WSA_WAIT_EVENT_0;
    // Slot 0 is the wake event, which stays set until reset here; a result outside the table is
    // handled the same way.
    if (index == 0 || index >= events.size()) {
      WSAResetEvent(wake_);
      continue;
    }
    NotificationWindow* window = nullptr;
    SocketHandle socket = handles[index];
    std::size_t queued = 0;
    {
      std::lock_guard lock(mutex_);
      const auto found = sockets_.find(socket);
      if (found == sockets_.end() || found->second.event != events[index]) {
        continue;  // closed or registered anew since the wait began; its event is retired
      }
      Entry& entry = found->second;
      WSANETWORKEVENTS happened{};
      WSAEnumNetworkEvents(entry.socket, entry.event, &happened);  // resets the event
      queued = drainLocked(entry);
      window = entry.window;
      // begin runs under the lock, so a closeSocket that takes the lock afterwards counts these
      // posts as in flight and waits for them.
      if (queued > 0) {
        posting_.begin();
      }
    }
    if (queued == 0) {
      continue;
    }
    for (std::size_t count = 0; count < queued; ++count) {
      window->postSocketNotification(socket, socketNotificationParam(kFdRead));
    }
    std::lock_guard lock(mutex_);
    posting_.end();
  }
}

// Any recvfrom failure ends the loop, whether the non-blocking socket is empty or the read failed
// otherwise.
std::size_t WindowsSocketLayer::drainLocked(Entry& entry) {
  std::size_t queued = 0;
  for (int read = 0; read < kReadsPerEvent; ++read) {
    sockaddr_in from{};
    int fromLength = sizeof from;
    const int length = recvfrom(entry.socket, reinterpret_cast<char*>(pumpBuffer_.data()),
                                static_cast<int>(pumpBuffer_.size()), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (length < 0) {
      break;
    }
    // Only the sender's address is kept, not its port; a datagram the queue refuses is dropped
    // uncounted, so each count is one notification.
    if (entry.queue.push(pumpBuffer_.data(), static_cast<std::size_t>(length), from.sin_addr.s_addr)) {
      ++queued;
    }
  }
  return queued;
}

long WindowsSocketLayer::sendTo(SocketHandle socket, const std::uint8_t* data, std::size_t length,
                                NetAddress destination, std::uint16_t port) {
  // Pin and bound address are copied so the lock can be let go during the route query.
  std::uint32_t interfaceIndex = 0;
  NetAddress source = 0;
  {
    std::lock_guard lock(mutex_);
    const Entry* entry = findLocked(socket);
    if (entry == nullptr) {
      return -1;
    }
    interfaceIndex = entry->interfaceIndex;
    source = entry->boundAddress;
  }
  // Only the limited broadcast address skips both checks and MSG_DONTROUTE; subnet broadcasts
  // count as unicasts.
  const bool broadcast = destination == INADDR_BROADCAST;
  if (!broadcast && isRefusedUnicastDestination(destination)) {
    return recordSocketFailure(WSAEADDRNOTAVAIL);  // as the original platform answers a send to an all-zero address
  }
  // Asked outside the lock: the route table may take a moment.
  if (!broadcast && nextHops_.nextHop(destination, interfaceIndex, source).kind != NextHop::Kind::OnLink) {
    return recordSocketFailure(WSAENETUNREACH);
  }
  const sockaddr_in to = socketAddress(destination, port);
  // Looked up again: another thread may have closed the socket while the route was asked.
  std::lock_guard lock(mutex_);
  const Entry* entry = findLocked(socket);
  if (entry == nullptr) {
    return -1;
  }
  const int sent = sendto(entry->socket, reinterpret_cast<const char*>(data), static_cast<int>(length),
                          broadcast ? 0 : MSG_DONTROUTE, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  if (sent == SOCKET_ERROR) {
    return recordSocketFailure(WSAGetLastError());
  }
  return sent;
}

// The queue first, then what the system holds. The lock is held throughout so that the pump
// cannot slip an older datagram in behind a newer one.
long WindowsSocketLayer::receiveFrom(SocketHandle socket, std::uint8_t* buffer, std::size_t capacity,
                                     NetAddress* sender) {
  std::lock_guard lock(mutex_);
  Entry* entry = findLocked(socket);
  if (entry == nullptr) {
    return -1;
  }
  NetAddress from = 0;
  std::size_t length = 0;
  if (!entry->queue.empty()) {
    const QueuedDatagram datagram = *entry->queue.pop();
    // The datagram is already popped, so one that is not complete() or does not fit the buffer is
    // lost when the call fails.
    if (!datagram.complete() || datagram.length > capacity) {
      return recordSocketFailure(WSAEMSGSIZE);
    }
    std::copy(datagram.bytes.begin(), datagram.bytes.end(), buffer);
    length = datagram.length;
    from = datagram.sender;
  } else {
    sockaddr_in address{};
    int addressLength = sizeof address;
    // A datagram longer than the buffer fails with WSAEMSGSIZE, its rest gone.
    const int got = recvfrom(entry->socket, reinterpret_cast<char*>(buffer), static_cast<int>(capacity), 0,
                             reinterpret_cast<sockaddr*>(&address), &addressLength);
    if (got == SOCKET_ERROR) {
      return recordSocketFailure(WSAGetLastError());
    }
    length = static_cast<std::size_t>(got);
    from = address.sin_addr.s_addr;
  }
  // sender may be null when the caller does not want the address.
  if (sender != nullptr) {
    *sender = from;
  }
  return static_cast<long>(length);
}

// An unknown handle is no error here; the wait below still runs.
void WindowsSocketLayer::closeSocket(SocketHandle socket) {
  std::unique_lock lock(mutex_);
  const auto found = sockets_.find(socket);
  if (found != sockets_.end()) {
    unregisterLocked(found->second);
    closesocket(found->second.socket);
    sockets_.erase(found);
  }
  // On the pump thread, called from inside postSocketNotification, waiting would block on the
  // pump's own post, which ends only after this call returns.
  if (std::this_thread::get_id() != pump_.get_id()) {
    posting_.waitUntilIdle(lock);
  }
}

std::uint32_t WindowsSocketLayer::lastErrorCode() const { return lastSocketFailure(); }

}  // namespace netvell
