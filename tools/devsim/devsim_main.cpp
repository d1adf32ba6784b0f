// netvell-devsim: stands for devices on a segment, for tests and for trying the program
// without hardware. Single-threaded; every loop is bounded in count or time.
#include <arpa/inet.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "link/mac_text.h"
#include "link/net/address_text.h"
#include "tools/devsim/devsim_addresses.h"
#include "tools/devsim/devsim_datagrams.h"
#include "tools/devsim/devsim_options.h"
#include "tools/devsim/devsim_records.h"
#include "tools/devsim/devsim_restart.h"

namespace netvell::devsim {
namespace {

constexpr std::uint16_t kPort = 30718;
constexpr std::size_t kNoDevice = static_cast<std::size_t>(-1);

struct Endpoint {
  int fd = -1;
  std::string local;            // the address the socket is bound to
  std::size_t device = kNoDevice;  // index into the devices; none for the wildcard socket
};

struct Device {
  Mac mac;
  DeviceRestart restart;
};

std::uint32_t addressValue(const std::string& dottedAddress) {
  return toHostOrder(inetAddr(dottedAddress));
}

// A thousand devices need a thousand sockets; the soft limit is often lower than allowed.
void raiseDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

// Adds the addresses of range devices that this machine lacks, each to the interface whose
// subnet holds it.
bool addMissingAddresses(const std::vector<DeviceSpec>& devices) {
  std::vector<AddressRecord> present;
  bool listed = false;
  for (const DeviceSpec& device : devices) {
    if (!device.addIfMissing) {
      continue;
    }
    if (!listed) {
      if (const int error = listIpv4Addresses(present); error != 0) {
        std::fprintf(stderr, "netvell-devsim: cannot list the addresses: %s\n", std::strerror(error));
        return false;
      }
      listed = true;
    }
    const std::uint32_t address = addressValue(device.address);
    const std::optional<AddressPlace> place = placeFor(present, address);
    if (!place) {
      std::fprintf(stderr, "netvell-devsim: no interface's subnet holds %s\n", device.address.c_str());
      return false;
    }
    if (place->held) {
      continue;
    }
    if (const int error = addAddress(place->interfaceIndex, address, place->prefixLength); error != 0) {
      std::fprintf(stderr, "netvell-devsim: cannot add %s/%d: %s\n", device.address.c_str(), place->prefixLength,
                   std::strerror(error));
      return false;
    }
  }
  return true;
}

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
  Simulator(const Options& options, std::FILE* log) : options_(options), log_(log) {
    for (const DeviceSpec& device : options_.devices) {
      devices_.push_back(Device{device.mac, DeviceRestart(std::chrono::milliseconds(options_.restartDelayMs),
                                                          !options_.ignoreRecords)});
    }
  }

  bool open() {
    if (!addMissingAddresses(options_.devices)) {
      return false;
    }
    endpoints_.push_back(Endpoint{openEndpoint("0.0.0.0", false), "0.0.0.0", kNoDevice});
    for (std::size_t index = 0; index < options_.devices.size() && endpoints_.back().fd >= 0; ++index) {
      const std::string& address = options_.devices[index].address;
      endpoints_.push_back(Endpoint{openEndpoint(address, true), address, index});
    }
    if (endpoints_.back().fd < 0) {
      return false;
    }
    for (const Endpoint& endpoint : endpoints_) {
      watched_.push_back(pollfd{endpoint.fd, POLLIN, 0});
    }
    return true;
  }

  // Until the time is up: receives, answers, and ends the restarts that are due. Poll's
  // timeout reaches to the next due restart, so no thread waits for it.
  void run() {
    using std::chrono::steady_clock;
    const auto deadline = steady_clock::now() + std::chrono::milliseconds(options_.exitAfterMs);
    for (;;) {
      const auto now = steady_clock::now();
      if (now >= deadline) {
        return;
      }
      const auto wakeUp = std::min(deadline, nextRestartDue().value_or(deadline));
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(std::max(wakeUp - now, steady_clock::duration{}));
      if (poll(watched_.data(), watched_.size(), static_cast<int>(left.count())) < 0 && errno != EINTR) {
        return;
      }
      for (std::size_t index = 0; index < watched_.size(); ++index) {
        if (watched_[index].revents != 0) {
          receivePending(endpoints_[index]);
        }
      }
      finishDueRestarts(steady_clock::now());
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
      std::string destinationText = "?";
      in_addr destination{};
      in_addr localDestination{};
      int arrivedOn = 0;
      for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_PKTINFO) {
          in_pktinfo info{};
          std::memcpy(&info, CMSG_DATA(header), sizeof info);
          destination = info.ipi_addr;
          destinationText = dotted(destination);
          localDestination = info.ipi_spec_dst;
          arrivedOn = info.ipi_ifindex;
        }
      }
      const auto length = static_cast<std::size_t>(received);
      record(length, dotted(sender.sin_addr), ntohs(sender.sin_port), destinationText, endpoint.local);
      const std::span<const std::uint8_t> datagram(buffer_.data(), std::min(length, buffer_.size()));
      bool answers = false;
      if (endpoint.device != kNoDevice) {
        DeviceRestart& restart = devices_[endpoint.device].restart;
        restart.take(datagram, arrivedOn, std::chrono::steady_clock::now());
        answers = !restart.restarting();
      } else {
        // The wildcard socket also takes unicasts to addresses no device holds (any more):
        // only its broadcasts are queries to all devices. A broadcast's destination is not
        // the local address the kernel names for it.
        answers = destination.s_addr != localDestination.s_addr;
      }
      if (answers && !options_.silent && isDiscoveryQuery(buffer_.data(), length)) {
        answer(sender, endpoint.device, arrivedOn);
      }
    }
  }

  std::optional<std::chrono::steady_clock::time_point> nextRestartDue() const {
    std::optional<std::chrono::steady_clock::time_point> next;
    for (const Device& device : devices_) {
      if (device.restart.restarting() && (!next || device.restart.due() < *next)) {
        next = device.restart.due();
      }
    }
    return next;
  }

  void finishDueRestarts(std::chrono::steady_clock::time_point now) {
    for (std::size_t index = 0; index < devices_.size(); ++index) {
      if (devices_[index].restart.restarting() && devices_[index].restart.due() <= now) {
        comeUp(index, devices_[index].restart.finish());
      }
    }
  }

  // The end of a restart: the device takes its new address and answers from there only. When
  // it cannot, it comes back at its old address and says why.
  void comeUp(std::size_t device, const Restart& restart) {
    const std::uint32_t address = restart.settings.address;
    const std::string text = inetNtoa(toNetworkOrder(address));
    Endpoint& endpoint = endpoints_[device + 1];
    if (!canBeHostAddress(address)) {
      std::fprintf(stderr, "netvell-devsim: %s stays at %s: %s cannot be a device's address\n",
                   macIdText(devices_[device].mac).c_str(), endpoint.local.c_str(), text.c_str());
      return;
    }
    if (const int error = addAddress(static_cast<std::uint32_t>(restart.interfaceIndex), address,
                                     prefixLength(restart.settings.mask));
        error != 0) {
      std::fprintf(stderr, "netvell-devsim: %s stays at %s: cannot add %s: %s\n",
                   macIdText(devices_[device].mac).c_str(), endpoint.local.c_str(), text.c_str(), std::strerror(error));
      return;
    }
    const int fd = openEndpoint(text, true);
    if (fd < 0) {
      return;
    }
    close(endpoint.fd);
    endpoint = Endpoint{fd, text, device};
    watched_[device + 1] = pollfd{fd, POLLIN, 0};
    writeLogLine(restartedLine(devices_[device].mac, restart.settings));
  }

  void record(std::size_t length, const std::string& from, std::uint16_t fromPort,
              const std::string& to, const std::string& local) {
    if (log_ == nullptr) {
      return;
    }
    const std::size_t kept = std::min(length, buffer_.size());
    writeLogLine(recordLine(buffer_.data(), kept, length, from, fromPort, to, local));
  }

  void writeLogLine(const std::string& line) {
    if (log_ != nullptr) {
      std::fprintf(log_, "%s\n", line.c_str());
      std::fflush(log_);
    }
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
    for (std::size_t device = 0; device < devices_.size(); ++device) {
      if ((onlyDevice != kNoDevice && onlyDevice != device) || devices_[device].restart.restarting()) {
        continue;
      }
      const int count = device == 0 ? options_.burst : 1;
      for (int round = 0; round < options_.repeat; ++round) {
        for (int step = 0; step < count; ++step) {
          const Mac mac = macPlus(devices_[device].mac, static_cast<std::uint64_t>(step));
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
  std::vector<Device> devices_;
  std::vector<Endpoint> endpoints_;  // the wildcard socket, then one per device in order
  std::vector<pollfd> watched_;      // the endpoints' descriptors, in the same order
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
  raiseDescriptorLimit();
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
