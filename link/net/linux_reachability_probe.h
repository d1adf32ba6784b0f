#pragma once

#include <chrono>
#include <vector>

#include "link/net/reachability_probe.h"

struct sock_extended_err;

namespace netvell {

// The ways to ask whether a host is there, from the least to the most roundabout.
enum class ProbeMethod {
  IcmpDatagram,  // echo over an ICMP datagram socket (allowed by net.ipv4.ping_group_range)
  IcmpRaw,       // echo over a raw ICMP socket (needs CAP_NET_RAW)
  UdpPort,       // a UDP datagram to a closed port: a destination-unreachable from the host
                 // itself means it is there (needs no privilege)
};

// The reachability probe on Linux. It tries the methods in the order given and uses the first
// whose socket the system allows; only when none is allowed does it fail. The hop limit is
// the datagrams' TTL; waiting for answers is bounded by `timeout`. Addresses where no single
// host can answer (isUnprobeableAddress) are Silent without anything being sent. A probe that
// cannot be sent (no route included) fails: nothing is known then.
//
// With an adapter, the probe's socket is tied to it (IP_UNICAST_IF with its interface index,
// SO_DONTROUTE, bound to its address), so the requests go onto that adapter's link, also to an
// address outside its subnet. When nobody answered an address on the link (the adapter's, or
// without one an adapter's that the routing table reaches without a gateway), the kernel's
// neighbour entry for it decides: a host that answered ARP holds the address. An entry that
// the kernel is checking again (a host seen earlier) is read until the kernel has its answer,
// at most until `recheckBound` has passed since the probe's start (see docs/address-check.md).
// Any thread may probe; probes share no state.
class LinuxReachabilityProbe final : public ReachabilityProbe {
 public:
  explicit LinuxReachabilityProbe(
      std::vector<ProbeMethod> methods = {ProbeMethod::IcmpDatagram, ProbeMethod::IcmpRaw, ProbeMethod::UdpPort},
      std::chrono::milliseconds timeout = std::chrono::milliseconds(1000),
      std::chrono::milliseconds recheckBound = std::chrono::milliseconds(10000));

  ProbeResult probe(NetAddress destination, int maxHops, std::optional<ProbeAdapter> adapter) override;

 private:
  std::vector<ProbeMethod> methods_;
  std::chrono::milliseconds timeout_;
  std::chrono::milliseconds recheckBound_;
};

// Whether an error queued on the UDP probe's socket (IP_RECVERR) comes from the probed host:
// a destination-unreachable that `offender`, the ICMP message's sender, sent as `destination`.
bool isAnswerFromProbedHost(const sock_extended_err& error, NetAddress offender, NetAddress destination);

}  // namespace netvell
