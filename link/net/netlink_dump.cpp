#include "link/net/netlink_dump.h"

#include <linux/netlink.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>

#include "link/net/netlink_records.h"

namespace netvell {

namespace {

constexpr std::uint32_t kSequence = kLookupSequence;  // each exchange has a socket of its own
constexpr int kAttempts = 3;              // dumps the kernel marks as interrupted are redone
constexpr timeval kReceiveTimeout{2, 0};  // the kernel answers at once; never hang on it

class NetlinkSocket {
 public:
  NetlinkSocket() : descriptor_(socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE)) {}
  ~NetlinkSocket() {
    if (descriptor_ >= 0) {
      close(descriptor_);
    }
  }
  NetlinkSocket(const NetlinkSocket&) = delete;
  NetlinkSocket& operator=(const NetlinkSocket&) = delete;

  int descriptor() const { return descriptor_; }

 private:
  int descriptor_;
};

// Receives one datagram whole, sized by a first look at it.
int receiveDatagram(int descriptor, std::vector<std::uint8_t>& datagram) {
  for (;;) {
    const ssize_t size = recv(descriptor, nullptr, 0, MSG_PEEK | MSG_TRUNC);
    if (size < 0 && errno == EINTR) {
      continue;
    }
    if (size < 0) {
      return errno;
    }
    datagram.resize(static_cast<std::size_t>(size));
    const ssize_t received = recv(descriptor, datagram.data(), datagram.size(), 0);
    if (received < 0 && errno == EINTR) {
      continue;
    }
    if (received < 0) {
      return errno;
    }
    datagram.resize(static_cast<std::size_t>(received));
    return 0;
  }
}

// Sends `request` and collects the answer until the kernel ends it (NLMSG_DONE, or the
// acknowledgement or error after a single record); sets `interrupted` when the kernel says
// the tables changed meanwhile.
int exchange(const std::vector<std::uint8_t>& request, std::vector<std::vector<std::uint8_t>>& messages,
             bool& interrupted) {
  NetlinkSocket netlink;
  if (netlink.descriptor() < 0) {
    return errno;
  }
  if (setsockopt(netlink.descriptor(), SOL_SOCKET, SO_RCVTIMEO, &kReceiveTimeout, sizeof kReceiveTimeout) != 0) {
    return errno;
  }
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  if (sendto(netlink.descriptor(), request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&kernel),
             sizeof kernel) < 0) {
    return errno;
  }
  std::vector<std::uint8_t> datagram;
  for (;;) {
    if (const int error = receiveDatagram(netlink.descriptor(), datagram); error != 0) {
      return error;
    }
    const DumpProgress progress = takeDumpDatagram(datagram, kSequence, messages);
    interrupted = interrupted || progress.interrupted;
    if (progress.malformed) {
      return EBADMSG;
    }
    if (progress.done) {
      return progress.error;
    }
  }
}

}  // namespace

int dumpRtnetlink(std::uint16_t type, std::uint8_t family, std::vector<std::vector<std::uint8_t>>& messages) {
  int error = 0;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    messages.clear();
    bool interrupted = false;
    error = exchange(dumpRequest(type, family, kSequence), messages, interrupted);
    if (error != 0 || !interrupted) {
      break;
    }
  }
  return error;
}

int lookUpRtnetlink(const std::vector<std::uint8_t>& request, std::vector<std::vector<std::uint8_t>>& messages) {
  messages.clear();
  bool interrupted = false;
  return exchange(request, messages, interrupted);
}

}  // namespace netvell
