/*
 * Receives UDP datagrams on a port bound on all addresses, keeping only those that arrived on one
 * interface. open sets up the socket, receive drops datagrams from other interfaces up to a limit
 * per call, and the destructor closes the descriptor.
 */
#include "link/net/companion_receiver.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "link/net/datagram_receive.h"
#include "link/net/socket_address.h"

namespace netvell {

namespace {
// Other adapters' broadcasts read in one call before it gives up; the caller comes back.
constexpr int kForeignReadsPerCall = 256;
}  // namespace

std::unique_ptr<CompanionReceiver> CompanionReceiver::open(std::uint16_t port, unsigned interfaceIndex) {
  const int descriptor = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
  if (descriptor < 0) {
    return nullptr;
  }
  const int on = 1;
  const sockaddr_in any = socketAddress(INADDR_ANY, port);
  // SO_REUSEADDR lets this socket share the port with another bound to it. IP_PKTINFO is enabled
  // so receiveDatagram can report the interface each datagram arrived on.
  if (setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
      setsockopt(descriptor, IPPROTO_IP, IP_PKTINFO, &on, sizeof on) != 0 ||
      bind(descriptor, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) {
    // errno is saved across close, so the caller sees the error from the call that failed.
    const int error = errno;
    close(descriptor);
    errno = error;
    return nullptr;
  }
  return std::unique_ptr<CompanionReceiver>(new CompanionReceiver(descriptor, interfaceIndex));
}

CompanionReceiver::~CompanionReceiver() { close(descriptor_); }

long CompanionReceiver::receive(std::uint8_t* buffer, std::size_t capacity, NetAddress& sender) {
  for (int read = 0; read < kForeignReadsPerCall; ++read) {
    unsigned arrivedOn = 0;
    const long length = receiveDatagram(descriptor_, buffer, capacity, sender, &arrivedOn);
    // Errors come back unchanged, and only a datagram from the chosen interface ends the loop.
    if (length < 0 || arrivedOn == interfaceIndex_) {
      return length;
    }
  }
  // After 256 datagrams from other interfaces, the call reports EAGAIN as though nothing were
  // waiting, so the caller can come back later.
  errno = EAGAIN;
  return -1;
}

}  // namespace netvell
