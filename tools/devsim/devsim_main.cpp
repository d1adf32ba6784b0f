// netvell-devsim: stands for devices on a segment, for tests and for trying the program
// without hardware. Single-threaded; every loop is bounded in count or time.
#include <arpa/inet.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "tools/devsim/devsim_datagrams.h"
#include "tools/devsim/devsim_options.h"

namespace netvell::devsim {
namespace {

constexpr std::uint16_t kPort = 30718;
constexpr std::size_t kNoDevice = static_cast<std::size_t>(-1);

struct Endpoint {
  int fd = -1;
  std::string local;            // the address the socket is bound to
  std::size_t device = kNoDevice;  // index into the devices; none for the wildcard socket
};

sockaddr_in socketAddress(const std::string& address, std::uint16_t port) {
  sockaddr_in result{};
  result.sin_family = AF_INET;
  result.sin_port = htons(port);
  inet_pton(AF_INET, address.c_str(), &result.sin_addr);
  return result;
}

std::string dotted(in_addr address) {
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &address, text, sizeof text);
  return text;
}

// A socket at address:30718. The wildcard one (0.0.0.0) is the one that hears broadcasts:
// Linux gives them to no socket bound to a specific address.
int openEndpoint(const std::string& address, bool broadcast) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
  const int on = 1;
  const sockaddr_in local = socketAddress(address, kPort);
  if (fd < 0 || setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
      setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on) != 0 ||
      (broadcast && setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) ||
      bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    std::fprintf(stderr, "netvell-devsim: cannot open %s:%u: %s\n", address.c_str(), kPort,
                 std::strerror(errno));
    if (fd >= 0) {
      close(fd);
    }
    return -1;
  }
  return fd;
}

void sendDatagram(int fd, const std::vector<std::uint8_t>& bytes, const sockaddr_in& to) {
  if (sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0) {
    std::fprintf(stderr, "netvell-devsim: send to %s failed: %s\n", dotted(to.sin_addr).c_str(),
                 std::strerror(errno));
  }
}

// What a device without an address sends: a broadcast from 0.0.0.0, which an IP socket
// cannot send (the kernel fills in a source), so it goes out as a link-layer frame.
void sendFromNoAddress(const std::vector<std::uint8_t>& bytes, int interfaceIndex) {
  const std::vector<std::uint8_t> packet = broadcastFromNoAddress(bytes, kPort);
  const int fd = socket(AF_PACKET, SOCK_DGRAM | SOCK_CLOEXEC, htons(ETH_P_IP));
  sockaddr_ll to{};
  to.sll_family = AF_PACKET;
  to.sll_protocol = htons(ETH_P_IP);
  to.sll_ifindex = interfaceIndex;
  to.sll_halen = ETH_ALEN;
  std::fill_n(to.sll_addr, ETH_ALEN, 0xFF);
  if (fd < 0 || sendto(fd, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0) {
    std::fprintf(stderr, "netvell-devsim: send from 0.0.0.0 failed: %s\n", std::strerror(errno));
  }
  if (fd >= 0) {
    close(fd);
  }
}

class Simulator {
 public:
  Simulator(const Options& options, std::FILE* log) : options_(options), log_(log) {}

  bool open() {
    endpoints_.push_back(Endpoint{openEndpoint("0.0.0.0", false), "0.0.0.0", kNoDevice});
    for (std::size_t index = 0; index < options_.devices.size(); ++index) {
      const std::string& address = options_.devices[index].address;
      endpoints_.push_back(Endpoint{openEndpoint(address, true), address, index});
    }
    for (const Endpoint& endpoint : endpoints_) {
      if (endpoint.fd < 0) {
        return false;
      }
    }
    return true;
  }

  void run() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.exitAfterMs);
    std::vector<pollfd> watched;
    for (const Endpoint& endpoint : endpoints_) {
      watched.push_back(pollfd{endpoint.fd, POLLIN, 0});
    }
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        return;
      }
      if (poll(watched.data(), watched.size(), static_cast<int>(left.count())) < 0 && errno != EINTR) {
        return;
      }
      for (std::size_t index = 0; index < watched.size(); ++index) {
        if (watched[index].revents != 0) {
          receivePending(endpoints_[index]);
        }
      }
    }
  }

  ~Simulator() {
    for (const Endpoint& endpoint : endpoints_) {
      if (endpoint.fd >= 0) {
        close(endpoint.fd);
      }
    }
  }

 private:
  // Takes what is queued on one socket, at most a bounded number per wake-up.
  void receivePending(const Endpoint& endpoint) {
    for (int count = 0; count < 1024; ++count) {
      sockaddr_in sender{};
      iovec data{buffer_.data(), buffer_.size()};
      alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
      msghdr message{};
      message.msg_name = &sender;
      message.msg_namelen = sizeof sender;
      message.msg_iov = &data;
      message.msg_iovlen = 1;
      message.msg_control = control;
      message.msg_controllen = sizeof control;
      const ssize_t received = recvmsg(endpoint.fd, &message, MSG_DONTWAIT | MSG_TRUNC);
      if (received < 0) {
        return;
      }
      std::string destination = "?";
      int arrivedOn = 0;
      for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_PKTINFO) {
          in_pktinfo info{};
          std::memcpy(&info, CMSG_DATA(header), sizeof info);
          destination = dotted(info.ipi_addr);
          arrivedOn = info.ipi_ifindex;
        }
      }
      const auto length = static_cast<std::size_t>(received);
      record(length, dotted(sender.sin_addr), ntohs(sender.sin_port), destination, endpoint.local);
      if (!options_.silent && isDiscoveryQuery(buffer_.data(), length)) {
        answer(sender, endpoint.device, arrivedOn);
      }
    }
  }

  void record(std::size_t length, const std::string& from, std::uint16_t fromPort,
              const std::string& to, const std::string& local) {
    if (log_ == nullptr) {
      return;
    }
    const std::size_t kept = std::min(length, buffer_.size());
    std::fprintf(log_, "%s\n", recordLine(buffer_.data(), kept, length, from, fromPort, to, local).c_str());
    std::fflush(log_);
  }

  // Junk first (when asked), then the answers: a reader has to get through the junk.
  void answer(const sockaddr_in& querier, std::size_t onlyDevice, int arrivedOn) {
    if (options_.delayMs > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(options_.delayMs));
    }
    const int firstDeviceFd = endpoints_[1].fd;
    for (int index = 0; index < options_.flood; ++index) {
      sendDatagram(firstDeviceFd, junkDatagram(static_cast<std::size_t>(index)), querier);
    }
    sockaddr_in to = querier;
    if (options_.broadcastReply) {
      to.sin_addr.s_addr = INADDR_BROADCAST;
    }
    for (std::size_t device = 0; device < options_.devices.size(); ++device) {
      if (onlyDevice != kNoDevice && onlyDevice != device) {
        continue;
      }
      const int count = device == 0 ? options_.burst : 1;
      for (int round = 0; round < options_.repeat; ++round) {
        for (int step = 0; step < count; ++step) {
          const Mac mac = macPlus(options_.devices[device].mac, static_cast<std::uint64_t>(step));
          const std::vector<std::uint8_t> reply = discoveryReply(mac, static_cast<std::size_t>(options_.replyLength));
          if (options_.unaddressed) {
            sendFromNoAddress(reply, arrivedOn);
          } else {
            sendDatagram(endpoints_[device + 1].fd, reply, to);
          }
        }
      }
    }
  }

  const Options& options_;
  std::FILE* log_;
  std::vector<Endpoint> endpoints_;
  std::vector<std::uint8_t> buffer_ = std::vector<std::uint8_t>(65536);
};

}  // namespace
}  // namespace netvell::devsim

int main(int argc, char** argv) {
  using namespace netvell::devsim;
  Options options;
  std::string error;
  if (!parseOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    std::fprintf(stderr, "netvell-devsim: %s\n\n%s", error.c_str(), usage().c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(usage().c_str(), stdout);
    return 0;
  }
  std::FILE* log = nullptr;
  if (!options.logPath.empty() && (log = std::fopen(options.logPath.c_str(), "w")) == nullptr) {
    std::fprintf(stderr, "netvell-devsim: cannot write %s: %s\n", options.logPath.c_str(), std::strerror(errno));
    return 1;
  }
  int status = 1;
  {
    Simulator simulator(options, log);
    if (simulator.open()) {
      std::puts("ready");
      std::fflush(stdout);
      simulator.run();
      status = 0;
    }
  }
  if (log != nullptr) {
    std::fclose(log);
  }
  return status;
}
