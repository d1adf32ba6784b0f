#include "link/net/posix_socket_layer.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "link/net/host_addresses.h"
#include "link/net/notification_window.h"
#include "link/net/socket_address.h"

namespace netvell {

namespace {

thread_local std::uint32_t t_lastError = 0;

// The pump key of a companion differs from its socket's key in the lowest bit.
constexpr std::uint64_t kCompanionBit = 1;
// Reads per readiness event; the level-triggered wait comes back for the rest.
constexpr int kReadsPerEvent = 256;
// What a queued datagram costs besides its stored bytes.
constexpr std::size_t kDatagramOverhead = 64;
constexpr std::size_t kLargestUdpPayload = 65535;
// The kernel receive buffer asked for: headroom for the moments before the pump gets to run.
constexpr int kReceiveBufferBytes = 4 << 20;

bool fail() {
  t_lastError = static_cast<std::uint32_t>(errno);
  return false;
}

long failedRead(int code) {
  errno = code;
  fail();
  return -1;
}

bool setIntOption(int socket, int level, int name, int value) {
  return setsockopt(socket, level, name, &value, sizeof value) == 0 || fail();
}

// Best effort: beyond net.core.rmem_max only with CAP_NET_ADMIN, otherwise up to that limit.
void enlargeReceiveBuffer(int socket) {
  if (setsockopt(socket, SOL_SOCKET, SO_RCVBUFFORCE, &kReceiveBufferBytes, sizeof kReceiveBufferBytes) != 0) {
    setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &kReceiveBufferBytes, sizeof kReceiveBufferBytes);
  }
}

bool makeNonBlocking(int socket) {
  const int flags = fcntl(socket, F_GETFL);
  return (flags >= 0 && fcntl(socket, F_SETFL, flags | O_NONBLOCK) == 0) || fail();
}

// One datagram from a socket that never waits: the bytes that fit, its real length (MSG_TRUNC),
// its sender, and with `interfaceIndex` the interface it came in on (IP_PKTINFO).
long readDatagram(int socket, std::uint8_t* buffer, std::size_t capacity, NetAddress& sender,
                  unsigned* interfaceIndex) {
  sockaddr_in from{};
  iovec data{buffer, capacity};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
  msghdr message{};
  message.msg_name = &from;
  message.msg_namelen = sizeof from;
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  if (interfaceIndex != nullptr) {
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    *interfaceIndex = 0;
  }
  const ssize_t length = recvmsg(socket, &message, MSG_DONTWAIT | MSG_TRUNC);
  if (length < 0) {
    return -1;
  }
  sender = from.sin_addr.s_addr;
  if (interfaceIndex != nullptr) {
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr; header = CMSG_NXTHDR(&message, header)) {
      if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_PKTINFO) {
        in_pktinfo info{};
        std::memcpy(&info, CMSG_DATA(header), sizeof info);
        *interfaceIndex = static_cast<unsigned>(info.ipi_ifindex);
      }
    }
  }
  return static_cast<long>(length);
}

}  // namespace

PosixSocketLayer::PosixSocketLayer(std::size_t storedLength, std::size_t queueLimitBytes,
                                   ReceiveHandling handling)
    : storedLength_(storedLength),
      queueLimitBytes_(queueLimitBytes),
      handling_(handling),
      pumpBuffer_(kLargestUdpPayload) {}

PosixSocketLayer::~PosixSocketLayer() {
  pump_.reset();  // no drain runs from here on
  for (auto& [socket, entry] : sockets_) {
    if (entry.companion >= 0) {
      close(entry.companion);
    }
    close(socket);
  }
}

SocketHandle PosixSocketLayer::createUdpSocket() {
  const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
  if (socket < 0) {
    fail();
    return kInvalidSocket;
  }
  if (handling_ == ReceiveHandling::Drained) {
    enlargeReceiveBuffer(socket);
  }
  std::lock_guard lock(mutex_);
  sockets_[socket] = Entry{};
  return socket;
}

bool PosixSocketLayer::enableReuseAddress(SocketHandle socket) {
  return setIntOption(socket, SOL_SOCKET, SO_REUSEADDR, 1);
}

bool PosixSocketLayer::enableBroadcast(SocketHandle socket) {
  if (!setIntOption(socket, SOL_SOCKET, SO_BROADCAST, 1)) {
    return false;
  }
  std::lock_guard lock(mutex_);
  sockets_[socket].broadcast = true;
  return true;
}

// Index 0 would undo a pin rather than make one.
bool PosixSocketLayer::pinToInterface(SocketHandle socket, std::uint32_t interfaceIndex) {
  if (interfaceIndex == 0) {
    errno = ENODEV;
    return fail();
  }
  if (!setIntOption(socket, IPPROTO_IP, IP_UNICAST_IF, static_cast<int>(htonl(interfaceIndex)))) {
    return false;
  }
  std::lock_guard lock(mutex_);
  sockets_[socket].interfaceIndex = interfaceIndex;
  return true;
}

// Broadcast is enabled and the interface pinned before the bind, so that the companion is
// made with the interface whose broadcasts it takes.
bool PosixSocketLayer::bindTo(SocketHandle socket, NetAddress address, std::uint16_t port) {
  {
    std::lock_guard lock(mutex_);
    const Entry& entry = sockets_[socket];
    if (entry.broadcast && entry.interfaceIndex == 0) {
      errno = ENODEV;  // its broadcast answers could not be told apart from other adapters'
      return fail();
    }
  }
  const sockaddr_in local = socketAddress(address, port);
  if (bind(socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    return fail();
  }
  std::lock_guard lock(mutex_);
  Entry& entry = sockets_[socket];
  return !entry.broadcast || openCompanionLocked(entry, port);
}

bool PosixSocketLayer::openCompanionLocked(Entry& entry, std::uint16_t port) {
  const int companion = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
  const sockaddr_in any = socketAddress(INADDR_ANY, port);
  if (companion < 0 || !setIntOption(companion, SOL_SOCKET, SO_REUSEADDR, 1) ||
      !setIntOption(companion, IPPROTO_IP, IP_PKTINFO, 1) ||
      bind(companion, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) {
    fail();
    if (companion >= 0) {
      close(companion);
    }
    return false;
  }
  if (handling_ == ReceiveHandling::Drained) {
    enlargeReceiveBuffer(companion);
  }
  if (entry.companion >= 0) {
    close(entry.companion);  // a socket bound twice keeps only its latest companion
  }
  entry.companion = companion;
  return true;
}

void PosixSocketLayer::notifyReadable(SocketHandle socket, NotificationWindow* window) {
  std::lock_guard lock(mutex_);
  Entry& entry = sockets_[socket];
  makeNonBlocking(socket);
  if (entry.companion >= 0) {
    makeNonBlocking(entry.companion);
  }
  if (window == nullptr) {
    return;
  }
  unregisterLocked(socket, entry);
  if (!pump_) {
    pump_ = std::make_unique<ReadinessPump>([this](std::uint64_t key) { onReadable(key); });
  }
  entry.window = window;
  entry.key = nextKey_;
  nextKey_ += 2;
  keys_[entry.key] = socket;
  const bool once = handling_ == ReceiveHandling::KernelBuffer;
  if (!pump_->add(socket, entry.key, once) ||
      (entry.companion >= 0 && !pump_->add(entry.companion, entry.key | kCompanionBit, once))) {
    fail();
    unregisterLocked(socket, entry);
  }
}

void PosixSocketLayer::unregisterLocked(SocketHandle socket, Entry& entry) {
  if (entry.key == 0) {
    return;
  }
  keys_.erase(entry.key);
  entry.key = 0;
  entry.window = nullptr;
  if (pump_) {
    pump_->remove(socket);
    if (entry.companion >= 0) {
      pump_->remove(entry.companion);
    }
  }
}

// On the pump thread: drain under the lock, post outside it.
void PosixSocketLayer::onReadable(std::uint64_t key) {
  NotificationWindow* window = nullptr;
  SocketHandle socket = kInvalidSocket;
  std::size_t queued = 0;
  {
    std::lock_guard lock(mutex_);
    const auto found = keys_.find(key & ~kCompanionBit);
    if (found == keys_.end()) {
      return;  // closed since the wait returned
    }
    socket = found->second;
    Entry& entry = sockets_.at(socket);
    const bool companion = (key & kCompanionBit) != 0;
    queued = handling_ == ReceiveHandling::Drained ? drainLocked(socket, entry, companion) : 1;
    window = entry.window;
    posting_ = queued > 0;
  }
  for (std::size_t count = 0; count < queued; ++count) {
    window->postSocketNotification(socket, socketNotificationParam(kFdRead));
  }
  if (queued > 0) {
    std::lock_guard lock(mutex_);
    posting_ = false;
    postingDone_.notify_all();
  }
}

std::size_t PosixSocketLayer::drainLocked(SocketHandle socket, Entry& entry, bool companion) {
  std::size_t queued = 0;
  for (int read = 0; read < kReadsPerEvent; ++read) {
    NetAddress sender = 0;
    unsigned arrivedOn = 0;
    const long length = companion ? readDatagram(entry.companion, pumpBuffer_.data(), pumpBuffer_.size(), sender, &arrivedOn)
                                  : readDatagram(socket, pumpBuffer_.data(), pumpBuffer_.size(), sender, nullptr);
    if (length < 0) {
      break;
    }
    if (companion && arrivedOn != entry.interfaceIndex) {
      continue;  // a broadcast on another adapter
    }
    const auto realLength = static_cast<std::size_t>(length);
    const std::size_t stored = realLength <= storedLength_ ? realLength : 0;
    if (entry.queuedBytes + stored + kDatagramOverhead > queueLimitBytes_) {
      ++dropped_;
      continue;
    }
    entry.queue.push_back(Datagram{std::vector<std::uint8_t>(pumpBuffer_.begin(),
                                                             pumpBuffer_.begin() + static_cast<long>(stored)),
                                   realLength, sender});
    entry.queuedBytes += stored + kDatagramOverhead;
    ++queued;
  }
  return queued;
}

long PosixSocketLayer::readCompanionLocked(const Entry& entry, std::uint8_t* buffer, std::size_t capacity,
                                           NetAddress& sender) {
  for (int read = 0; read < kReadsPerEvent; ++read) {
    unsigned arrivedOn = 0;
    const long got = readDatagram(entry.companion, buffer, capacity, sender, &arrivedOn);
    if (got < 0) {
      return -1;
    }
    if (arrivedOn == entry.interfaceIndex) {
      return got;
    }
  }
  errno = EAGAIN;
  return -1;
}

long PosixSocketLayer::sendTo(SocketHandle socket, const std::uint8_t* data, std::size_t length,
                              NetAddress destination, std::uint16_t port) {
  const bool broadcast = destination == INADDR_BROADCAST;
  if (!broadcast && isRefusedUnicastDestination(destination)) {
    errno = EADDRNOTAVAIL;  // as the original platform answers a send to an all-zero address
    fail();
    return -1;
  }
  const sockaddr_in to = socketAddress(destination, port);
  const int flags = MSG_NOSIGNAL | (broadcast ? 0 : MSG_DONTROUTE);
  const ssize_t sent = sendto(socket, data, length, flags, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  if (sent < 0) {
    fail();
    return -1;
  }
  return static_cast<long>(sent);
}

// The queue first; then what the kernel holds for the socket, then for its companion. The lock
// is held throughout so that the pump cannot slip an older datagram in behind a newer one.
long PosixSocketLayer::receiveFrom(SocketHandle socket, std::uint8_t* buffer, std::size_t capacity,
                                   NetAddress* sender) {
  std::lock_guard lock(mutex_);
  NetAddress from = 0;
  std::size_t length = 0;
  const auto found = sockets_.find(socket);
  if (found != sockets_.end() && !found->second.queue.empty()) {
    Entry& entry = found->second;
    Datagram datagram = std::move(entry.queue.front());
    entry.queue.pop_front();
    entry.queuedBytes -= (datagram.length <= storedLength_ ? datagram.length : 0) + kDatagramOverhead;
    if (datagram.length > capacity || datagram.length > storedLength_) {
      return failedRead(EMSGSIZE);
    }
    std::copy(datagram.bytes.begin(), datagram.bytes.end(), buffer);
    length = datagram.length;
    from = datagram.sender;
  } else {
    long got = readDatagram(socket, buffer, capacity, from, nullptr);
    if (got < 0 && errno == EAGAIN && found != sockets_.end() && found->second.companion >= 0) {
      got = readCompanionLocked(found->second, buffer, capacity, from);
    }
    if (handling_ == ReceiveHandling::KernelBuffer && found != sockets_.end()) {
      const int error = errno;
      rearmLocked(socket, found->second);
      errno = error;
    }
    if (got < 0) {
      return failedRead(errno);
    }
    length = static_cast<std::size_t>(got);
    if (length > capacity) {
      return failedRead(EMSGSIZE);
    }
  }
  if (sender != nullptr) {
    *sender = from;
  }
  return static_cast<long>(length);
}

void PosixSocketLayer::rearmLocked(SocketHandle socket, const Entry& entry) {
  if (entry.key == 0 || !pump_) {
    return;
  }
  pump_->rearm(socket, entry.key);
  if (entry.companion >= 0) {
    pump_->rearm(entry.companion, entry.key | kCompanionBit);
  }
}

// Unregistered before it is closed: descriptor numbers are reused at once.
void PosixSocketLayer::closeSocket(SocketHandle socket) {
  std::unique_lock lock(mutex_);
  const auto found = sockets_.find(socket);
  if (found != sockets_.end()) {
    unregisterLocked(socket, found->second);
    if (found->second.companion >= 0) {
      close(found->second.companion);
    }
    sockets_.erase(found);
  }
  close(socket);
  if (!pump_ || !pump_->onPumpThread()) {
    postingDone_.wait(lock, [this] { return !posting_; });
  }
}

std::uint32_t PosixSocketLayer::lastErrorCode() const { return t_lastError; }

std::uint64_t PosixSocketLayer::droppedDatagrams() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

}  // namespace netvell
