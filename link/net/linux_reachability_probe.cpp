#include "link/net/linux_reachability_probe.h"

#include <linux/errqueue.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include "link/net/icmp_echo.h"
#include "link/net/neighbour_evidence.h"
#include "link/net/neighbour_lookup.h"
#include "link/net/socket_address.h"

namespace netvell {

namespace {

using SteadyTime = std::chrono::steady_clock;

// Up to three requests, 300 ms apart, so that one lost while the neighbour's link address is
// resolved does not make the host look absent.
constexpr int kRequests = 3;
constexpr std::chrono::milliseconds kResendAfter{300};
constexpr int kReadsPerWake = 64;
// The first port traceroute uses: by convention nothing listens there.
constexpr std::uint16_t kClosedPort = 33434;
constexpr std::uint8_t kIcmpDestinationUnreachable = 3;
// How often the neighbour entry is read while the kernel checks a host seen earlier.
constexpr std::chrono::milliseconds kRecheckPoll{100};

std::atomic<std::uint16_t> gNextSequence{1};

ProbeResult outcome(ProbeOutcome result, std::uint32_t code = 0) { return ProbeResult{result, code}; }

// No route included: a request that never left asked nobody, and a host may still hold the
// address on a link that this computer does not route to.
ProbeResult sendFailure(int code) { return outcome(ProbeOutcome::Failed, static_cast<std::uint32_t>(code)); }

int openSocket(ProbeMethod method) {
  switch (method) {
    case ProbeMethod::IcmpDatagram:
      return socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_ICMP);
    case ProbeMethod::IcmpRaw:
      return socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_ICMP);
    case ProbeMethod::UdpPort:
      return socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_UDP);
  }
  errno = EINVAL;
  return -1;
}

// Out of the adapter's interface onto its link, from its address, as the setup records go: the
// interface pinned, and no route (a gateway, or another adapter's default) asked.
bool pinToAdapter(int socket, const ProbeAdapter& adapter) {
  if (adapter.interfaceIndex == 0) {
    errno = ENODEV;  // index 0 would undo a pin rather than make one
    return false;
  }
  const int index = static_cast<int>(htonl(adapter.interfaceIndex));
  const int on = 1;
  const sockaddr_in local = socketAddress(adapter.address, 0);
  return setsockopt(socket, IPPROTO_IP, IP_UNICAST_IF, &index, sizeof index) == 0 &&
         setsockopt(socket, SOL_SOCKET, SO_DONTROUTE, &on, sizeof on) == 0 &&
         bind(socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
}

// Whether an ICMP error waits in the socket's error queue (IP_RECVERR): a send then fails with
// the error that message reported, not with one of its own.
bool errorQueued(int socket) {
  pollfd pending{socket, 0, 0};
  return poll(&pending, 1, 0) > 0 && (pending.revents & POLLERR) != 0;
}

bool inWindow(std::uint16_t sequence, std::uint16_t first, int sent) {
  return static_cast<std::uint16_t>(sequence - first) < static_cast<std::uint16_t>(sent);
}

// Sends the requests on their schedule and waits for readiness until the deadline; `check`
// reads what arrived and says whether the host answered. Silent at the deadline.
template <typename Send, typename Check>
ProbeResult sendAndWait(int socket, short events, SteadyTime::time_point deadline, Send send, Check check) {
  const auto start = SteadyTime::now();
  int sent = 0;
  for (;;) {
    const auto now = SteadyTime::now();
    if (sent < kRequests && now >= start + kResendAfter * sent) {
      if (!send(sent)) {
        return sendFailure(errno);
      }
      ++sent;
    }
    const auto wakeAt = sent < kRequests ? std::min(deadline, start + kResendAfter * sent) : deadline;
    if (now >= deadline) {
      return outcome(ProbeOutcome::Silent);
    }
    pollfd ready{socket, events, 0};
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(wakeAt - now).count();
    if (poll(&ready, 1, static_cast<int>(std::max<long>(wait, 0))) > 0 && check(sent)) {
      return outcome(ProbeOutcome::Answered);
    }
  }
}

ProbeResult echoProbe(int socket, bool raw, NetAddress destination, SteadyTime::time_point deadline) {
  // An ICMP datagram socket puts its own identifier in and delivers only replies carrying it;
  // on a raw socket every ICMP message arrives, so ours carry the process's identifier, and
  // concurrent probes of the process take different sequence numbers.
  const auto identifier = static_cast<std::uint16_t>(static_cast<unsigned>(getpid()) & 0xFFFFu);
  const std::uint16_t first = gNextSequence.fetch_add(kRequests);
  const std::vector<std::uint8_t> payload = {'n', 'e', 't', 'v', 'e', 'l', 'l', '!'};
  const sockaddr_in to = socketAddress(destination, 0);
  const auto send = [&](int index) {
    const std::vector<std::uint8_t> request =
        echoRequest(identifier, static_cast<std::uint16_t>(first + index), payload);
    return sendto(socket, request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) >= 0;
  };
  const auto check = [&](int sent) {
    for (int read = 0; read < kReadsPerWake; ++read) {
      std::uint8_t buffer[1500];
      sockaddr_in from{};
      socklen_t fromLength = sizeof from;
      const ssize_t length = recvfrom(socket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
      if (length < 0) {
        return false;
      }
      const auto size = static_cast<std::size_t>(length);
      const std::optional<EchoReply> reply =
          raw ? parseRawEchoReply(buffer, size, destination)
              : (from.sin_addr.s_addr == destination ? parseEchoReply(buffer, size) : std::nullopt);
      if (reply && inWindow(reply->sequence, first, sent) && (!raw || reply->identifier == identifier)) {
        return true;
      }
    }
    return false;
  };
  return sendAndWait(socket, POLLIN, deadline, send, check);
}

// A datagram to a closed port: the host itself answers with port (or protocol) unreachable,
// or with data if something does listen there.
ProbeResult udpProbe(int socket, NetAddress destination, SteadyTime::time_point deadline) {
  const int on = 1;
  if (setsockopt(socket, IPPROTO_IP, IP_RECVERR, &on, sizeof on) != 0) {
    return outcome(ProbeOutcome::Failed, static_cast<std::uint32_t>(errno));
  }
  const sockaddr_in to = socketAddress(destination, kClosedPort);
  if (connect(socket, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
    return sendFailure(errno);
  }
  const auto send = [&](int) {
    const char probe[] = "netvell";
    return ::send(socket, probe, sizeof probe - 1, MSG_NOSIGNAL) >= 0 || errorQueued(socket);
  };
  const auto check = [&](int) {
    std::uint8_t data[64];
    if (recv(socket, data, sizeof data, 0) >= 0) {
      return true;
    }
    for (int read = 0; read < kReadsPerWake; ++read) {
      sockaddr_in offender{};
      alignas(cmsghdr) char control[512];
      msghdr message{};
      message.msg_name = &offender;
      message.msg_namelen = sizeof offender;
      message.msg_control = control;
      message.msg_controllen = sizeof control;
      if (recvmsg(socket, &message, MSG_ERRQUEUE) < 0) {
        return false;
      }
      for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != IPPROTO_IP || header->cmsg_type != IP_RECVERR) {
          continue;
        }
        sock_extended_err error{};
        std::memcpy(&error, CMSG_DATA(header), sizeof error);
        sockaddr_in from{};
        std::memcpy(&from, SO_EE_OFFENDER(reinterpret_cast<sock_extended_err*>(CMSG_DATA(header))), sizeof from);
        if (isAnswerFromProbedHost(error, from.sin_addr.s_addr, destination)) {
          return true;
        }
      }
    }
    return false;
  };
  return sendAndWait(socket, POLLIN | POLLERR, deadline, send, check);
}

// After a silent probe of an address on the link: the ARP that our sends set off may show a
// host that drops everything else. Only what a host confirmed counts. A host seen earlier is
// checked again by the kernel within seconds of our send, so the entry is read until then;
// not knowing in the end is no licence to take the address.
ProbeResult judgeSilence(NetAddress destination, const std::optional<ProbeAdapter>& adapter,
                         SteadyTime::time_point start, std::chrono::milliseconds bound) {
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  for (;;) {
    const NeighbourLookup lookup =
        adapter ? lookUpNeighbour(destination, adapter->interfaceIndex) : lookUpOnLinkNeighbour(destination);
    if (lookup.error != 0) {
      return outcome(ProbeOutcome::Failed, static_cast<std::uint32_t>(lookup.error));
    }
    const auto sinceStart = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyTime::now() - start);
    switch (judgeNeighbourReading(lookup.entry, sinceStart, bound, ticksPerSecond)) {
      case NeighbourVerdict::NoHost:
        return outcome(ProbeOutcome::Silent);
      case NeighbourVerdict::HostHolds:
        return outcome(ProbeOutcome::Answered);
      case NeighbourVerdict::CannotTell:
        return outcome(ProbeOutcome::Failed, EAGAIN);
      case NeighbourVerdict::ReadAgain:
        break;
    }
    std::this_thread::sleep_for(std::min(kRecheckPoll, bound - sinceStart));
  }
}

}  // namespace

bool isAnswerFromProbedHost(const sock_extended_err& error, NetAddress offender, NetAddress destination) {
  // A router on the way may refuse too; only the host itself speaks from the probed address.
  // Any code counts: port or protocol closed, or a firewall on the host refusing (9, 10, 13).
  return error.ee_origin == SO_EE_ORIGIN_ICMP && error.ee_type == kIcmpDestinationUnreachable &&
         offender == destination;
}

LinuxReachabilityProbe::LinuxReachabilityProbe(std::vector<ProbeMethod> methods, std::chrono::milliseconds timeout,
                                               std::chrono::milliseconds recheckBound)
    : methods_(std::move(methods)), timeout_(timeout), recheckBound_(recheckBound) {}

ProbeResult LinuxReachabilityProbe::probe(NetAddress destination, int maxHops, std::optional<ProbeAdapter> adapter) {
  if (isUnprobeableAddress(destination)) {
    return outcome(ProbeOutcome::Silent);
  }
  const auto start = SteadyTime::now();
  const auto deadline = start + timeout_;
  const int ttl = std::clamp(maxHops, 1, 255);
  int lastError = EINVAL;  // when no method is given
  for (ProbeMethod method : methods_) {
    const int socket = openSocket(method);
    if (socket < 0) {
      lastError = errno;  // not allowed here (EACCES, EPERM) or not available: try the next way
      continue;
    }
    ProbeResult result = outcome(ProbeOutcome::Failed);
    if (setsockopt(socket, IPPROTO_IP, IP_TTL, &ttl, sizeof ttl) != 0 ||
        (adapter && !pinToAdapter(socket, *adapter))) {
      result.errorCode = static_cast<std::uint32_t>(errno);
    } else if (method == ProbeMethod::UdpPort) {
      result = udpProbe(socket, destination, deadline);
    } else {
      result = echoProbe(socket, method == ProbeMethod::IcmpRaw, destination, deadline);
    }
    close(socket);
    return result.outcome == ProbeOutcome::Silent ? judgeSilence(destination, adapter, start, recheckBound_)
                                                  : result;
  }
  return outcome(ProbeOutcome::Failed, static_cast<std::uint32_t>(lastError));
}

}  // namespace netvell
