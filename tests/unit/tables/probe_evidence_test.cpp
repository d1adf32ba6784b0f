// What counts as a sign that a host holds a probed address: the kernel's neighbour entry after
// the probe, and an ICMP error queued on the UDP probe's socket.
#include <gtest/gtest.h>
#include <linux/errqueue.h>
#include <linux/neighbour.h>
#include <netinet/in.h>

#include "link/net/address_text.h"
#include "link/net/linux_reachability_probe.h"
#include "link/net/neighbour_evidence.h"

namespace netvell {
namespace {

using std::chrono::milliseconds;

// Neighbour times count in ticks at this rate, so 100 ticks make one second. The judge functions
// take the rate so they can set durations in milliseconds against tick counts.
constexpr long kTicksPerSecond = 100;

// Builds an IPv4 entry on interface 2. resolved adds a link address, and confirmedTicksAgo, when
// given, sets only the confirmed time.
NeighbourRecord entry(std::uint16_t state, bool resolved, std::optional<std::uint32_t> confirmedTicksAgo) {
  NeighbourRecord neighbour;
  neighbour.family = AF_INET;
  neighbour.index = 2;
  neighbour.state = state;
  if (resolved) {
    neighbour.linkAddress = {0x02, 0, 0, 0, 0, 0x31};
  }
  if (confirmedTicksAgo) {
    // Our own sends keep `used` and `updated` fresh; only `confirmed` may decide.
    neighbour.times = NeighbourTimes{*confirmedTicksAgo, 0, 0};
  }
  return neighbour;
}

TEST(NeighbourEvidence, OnlyAConfirmationThatTheKernelTrustsOrThatCameDuringTheProbeCounts) {
  const milliseconds probeTook(1000);
  struct Row {
    const char* name;
    NeighbourRecord entry;
    NeighbourEvidence expected;
  };
  // probeTook is 1000 ms, which is 100 ticks: an entry confirmed 100 ticks ago counts as confirmed
  // during the probe, and one confirmed 101 ticks ago does not. REACHABLE and PERMANENT count at
  // any age, while DELAY, PROBE and a STALE entry without times stay unconfirmed, and NOARP reads
  // as no host.
  const Row rows[] = {
      {"ARP unanswered so far", entry(NUD_INCOMPLETE, false, 6000), NeighbourEvidence::NoHost},
      {"ARP unanswered to the end", entry(NUD_FAILED, false, 6000), NeighbourEvidence::NoHost},
      {"host answered ARP during the probe", entry(NUD_REACHABLE, true, 2), NeighbourEvidence::HostHolds},
      {"kernel still trusts an earlier answer", entry(NUD_REACHABLE, true, 2000), NeighbourEvidence::HostHolds},
      {"stale entry confirmed during the probe", entry(NUD_STALE, true, 100), NeighbourEvidence::HostHolds},
      {"stale entry confirmed just before the probe", entry(NUD_STALE, true, 101), NeighbourEvidence::Unconfirmed},
      {"stale entry our send put in delay", entry(NUD_DELAY, true, 1200), NeighbourEvidence::Unconfirmed},
      {"kernel asking by ARP again", entry(NUD_PROBE, true, 1200), NeighbourEvidence::Unconfirmed},
      {"stale entry without times", entry(NUD_STALE, true, std::nullopt), NeighbourEvidence::Unconfirmed},
      {"pinned by an administrator", entry(NUD_PERMANENT, true, 90000), NeighbourEvidence::HostHolds},
      {"link without ARP", entry(NUD_NOARP, true, 0), NeighbourEvidence::NoHost},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(judgeNeighbour(row.entry, probeTook, kTicksPerSecond), row.expected);
  }
}

// A host seen earlier: our send put its STALE entry in DELAY; about 5 s later the kernel asks
// it by ARP (PROBE) and the entry ends REACHABLE, or FAILED without a link address.
TEST(NeighbourEvidence, EntryTheKernelChecksAgainIsReadAgainUntilItDecidesOrTheBoundPasses) {
  const milliseconds bound(10000);
  struct Row {
    const char* name;
    std::optional<NeighbourRecord> entry;
    milliseconds sinceStart;
    NeighbourVerdict expected;
  };
  // DELAY and PROBE ask for another reading until sinceStart reaches the 10000 ms bound; at the
  // bound itself they already give CannotTell. A confirmation younger than sinceStart decides even
  // in DELAY: 50 ticks is 500 ms, inside the 3000 ms waited. STALE gives CannotTell at once, and a
  // missing entry means no host.
  const Row rows[] = {
      {"no entry", std::nullopt, milliseconds(1000), NeighbourVerdict::NoHost},
      {"ARP unanswered", entry(NUD_INCOMPLETE, false, 6000), milliseconds(1000), NeighbourVerdict::NoHost},
      {"host answered ARP during the probe", entry(NUD_REACHABLE, true, 2), milliseconds(1000),
       NeighbourVerdict::HostHolds},
      {"delay after our send", entry(NUD_DELAY, true, 1200), milliseconds(1000), NeighbourVerdict::ReadAgain},
      {"kernel asking by ARP", entry(NUD_PROBE, true, 1700), milliseconds(6000), NeighbourVerdict::ReadAgain},
      {"the earlier host answered the kernel", entry(NUD_REACHABLE, true, 1), milliseconds(5300),
       NeighbourVerdict::HostHolds},
      {"confirmed during the wait, still in delay", entry(NUD_DELAY, true, 50), milliseconds(3000),
       NeighbourVerdict::HostHolds},
      {"the earlier host is gone", entry(NUD_FAILED, false, 1900), milliseconds(8200), NeighbourVerdict::NoHost},
      {"stale: the kernel is not checking it", entry(NUD_STALE, true, 1200), milliseconds(1000),
       NeighbourVerdict::CannotTell},
      {"still in delay at the bound", entry(NUD_DELAY, true, 2100), bound, NeighbourVerdict::CannotTell},
      {"still asking past the bound", entry(NUD_PROBE, true, 2200), milliseconds(10100),
       NeighbourVerdict::CannotTell},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(judgeNeighbourReading(row.entry, row.sinceStart, bound, kTicksPerSecond), row.expected);
  }
}

TEST(UdpProbeAnswer, AnyDestinationUnreachableFromTheProbedHostItselfCounts) {
  const NetAddress host = inetAddr("10.77.1.31");
  const NetAddress router = inetAddr("10.77.1.1");
  struct Row {
    const char* name;
    std::uint8_t origin;
    std::uint8_t type;
    std::uint8_t code;
    NetAddress offender;
    bool expected;
  };
  // ICMP type 3 sent by the probed host counts whatever its code. The same code from another
  // address, type 11, or an error of local origin does not count.
  const Row rows[] = {
      {"port unreachable", SO_EE_ORIGIN_ICMP, 3, 3, host, true},
      {"protocol unreachable", SO_EE_ORIGIN_ICMP, 3, 2, host, true},
      {"network administratively prohibited", SO_EE_ORIGIN_ICMP, 3, 9, host, true},
      {"host administratively prohibited", SO_EE_ORIGIN_ICMP, 3, 10, host, true},
      {"communication administratively prohibited", SO_EE_ORIGIN_ICMP, 3, 13, host, true},
      {"host unreachable", SO_EE_ORIGIN_ICMP, 3, 1, host, true},
      {"a router's refusal", SO_EE_ORIGIN_ICMP, 3, 13, router, false},
      {"time exceeded", SO_EE_ORIGIN_ICMP, 11, 0, host, false},
      {"our own kernel's error", SO_EE_ORIGIN_LOCAL, 3, 3, host, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    sock_extended_err error{};
    error.ee_origin = row.origin;
    error.ee_type = row.type;
    error.ee_code = row.code;
    // Only origin, type and code are set in the struct; the offender is passed as its own
    // argument.
    EXPECT_EQ(isAnswerFromProbedHost(error, row.offender, host), row.expected);
  }
}

}  // namespace
}  // namespace netvell
