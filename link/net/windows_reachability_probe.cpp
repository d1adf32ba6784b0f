#include "link/net/windows_reachability_probe.h"

#include <icmpapi.h>

#include <algorithm>
#include <array>
#include <thread>

#include "link/net/icmp_echo.h"
#include "link/net/windows_neighbour_table.h"

// Exported by iphlpapi.dll since Windows 7; mingw's icmpapi.h lacks its declaration.
extern "C" DWORD WINAPI IcmpSendEcho2Ex(HANDLE icmpHandle, HANDLE event, FARPROC apcRoutine, PVOID apcContext,
                                        IPAddr sourceAddress, IPAddr destinationAddress, LPVOID requestData,
                                        WORD requestSize, PIP_OPTION_INFORMATION requestOptions, LPVOID replyBuffer,
                                        DWORD replySize, DWORD timeout);

namespace netvell {

namespace {

using SteadyTime = std::chrono::steady_clock;

// Up to three requests, so that one lost while the neighbour's link address is resolved does
// not make the host look absent.
constexpr int kRequests = 3;
// How often the neighbour table is read while the system checks a host seen earlier.
constexpr std::chrono::milliseconds kRecheckPoll{100};

ProbeResult outcome(ProbeOutcome result, std::uint32_t code = 0) { return ProbeResult{result, code}; }

// Echo requests until one is answered by the address itself or the time is over. Silent when
// nobody answered; Failed when a request could not be sent.
ProbeResult echo(NetAddress destination, int maxHops, NetAddress source, SteadyTime::time_point deadline) {
  const HANDLE icmp = IcmpCreateFile();
  if (icmp == INVALID_HANDLE_VALUE) {
    return outcome(ProbeOutcome::Failed, GetLastError());
  }
  std::array<char, 8> payload = {'n', 'e', 't', 'v', 'e', 'l', 'l', '!'};
  // A reply with our bytes or an ICMP error's, and the call's status block (16 bytes).
  alignas(ICMP_ECHO_REPLY) std::array<std::uint8_t, sizeof(ICMP_ECHO_REPLY) + 8 + 8 + 64 + 16> replies{};
  IP_OPTION_INFORMATION options{};
  options.Ttl = static_cast<UCHAR>(std::clamp(maxHops, 1, 255));
  ProbeResult result = outcome(ProbeOutcome::Silent);
  for (int sent = 0; sent < kRequests; ++sent) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyTime::now());
    const auto wait = std::min<long long>(left.count() / (kRequests - sent), left.count());
    if (wait <= 0) {
      break;
    }
    const DWORD count = IcmpSendEcho2Ex(icmp, nullptr, nullptr, nullptr, source, destination, payload.data(),
                                        static_cast<WORD>(payload.size()), &options, replies.data(),
                                        static_cast<DWORD>(replies.size()), static_cast<DWORD>(wait));
    if (count > 0) {
      // An echo reply or any error the host itself sent; a router's answer says nothing.
      const auto* reply = reinterpret_cast<const ICMP_ECHO_REPLY*>(replies.data());
      if (reply->Address == destination) {
        result = outcome(ProbeOutcome::Answered);
        break;
      }
      continue;
    }
    const DWORD error = GetLastError();
    if (error != IP_REQ_TIMED_OUT && error != IP_DEST_HOST_UNREACHABLE) {
      result = outcome(ProbeOutcome::Failed, error);  // never sent: nobody was asked
      break;
    }
  }
  IcmpCloseHandle(icmp);
  return result;
}

}  // namespace

NeighbourVerdict judgeNeighbourRow(const std::optional<MIB_IPNET_ROW2>& row, std::chrono::milliseconds sinceProbeStart,
                                   std::chrono::milliseconds bound) {
  if (!row || !hasLinkAddress(*row)) {
    return NeighbourVerdict::NoHost;  // no row, or nobody answered ARP (the link address stays all zeros)
  }
  switch (row->State) {
    case NlnsReachable:
    case NlnsPermanent:
      return NeighbourVerdict::HostHolds;
    case NlnsDelay:
    case NlnsProbe:
      return sinceProbeStart < bound ? NeighbourVerdict::ReadAgain : NeighbourVerdict::CannotTell;
    case NlnsStale:
      return NeighbourVerdict::CannotTell;
    case NlnsUnreachable:
    case NlnsIncomplete:
    default:
      break;
  }
  return NeighbourVerdict::NoHost;
}

WindowsReachabilityProbe::WindowsReachabilityProbe(NextHops& nextHops, std::chrono::milliseconds timeout,
                                                   std::chrono::milliseconds recheckBound)
    : nextHops_(nextHops), timeout_(timeout), recheckBound_(recheckBound) {}

ProbeResult WindowsReachabilityProbe::probe(NetAddress destination, int maxHops, std::optional<ProbeAdapter> adapter) {
  if (isUnprobeableAddress(destination)) {
    return outcome(ProbeOutcome::Silent);
  }
  const auto start = SteadyTime::now();
  const ProbeResult echoed = echo(destination, maxHops, adapter ? adapter->address : 0, start + timeout_);
  if (echoed.outcome != ProbeOutcome::Silent) {
    return echoed;
  }
  // The requests set off ARP for an address on the link; a host that drops echo still answers it.
  const std::uint32_t interfaceIndex = adapter ? adapter->interfaceIndex : 0;
  const NextHop hop = nextHops_.nextHop(destination, interfaceIndex, adapter ? adapter->address : 0);
  if (hop.kind == NextHop::Kind::Gateway) {
    return echoed;  // the row there would be the gateway's, which says nothing about the address
  }
  if (hop.kind == NextHop::Kind::Unknown) {
    return outcome(ProbeOutcome::Failed, hop.errorCode);
  }
  for (;;) {
    std::optional<MIB_IPNET_ROW2> row;
    DWORD error = 0;
    if (!readNeighbourRow(destination, interfaceIndex, row, error)) {
      return outcome(ProbeOutcome::Failed, error);
    }
    const auto sinceStart = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyTime::now() - start);
    switch (judgeNeighbourRow(row, sinceStart, recheckBound_)) {
      case NeighbourVerdict::NoHost:
        return outcome(ProbeOutcome::Silent);
      case NeighbourVerdict::HostHolds:
        return outcome(ProbeOutcome::Answered);
      case NeighbourVerdict::CannotTell:
        return outcome(ProbeOutcome::Failed, ERROR_RETRY);
      case NeighbourVerdict::ReadAgain:
        break;
    }
    std::this_thread::sleep_for(std::min(kRecheckPoll, recheckBound_ - sinceStart));
  }
}

}  // namespace netvell
