/*
 * Estimates how many new IPv4 neighbour entries the kernel will still accept. readNeighbourRoom
 * reads the limit from gc_thresh3 and dumps the neighbour table over rtnetlink. neighbourRoom
 * counts the entries that keep their place and subtracts them from the limit, and it can be given
 * any list of records.
 */
#include "link/net/neighbour_room.h"

#include <linux/neighbour.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>

#include "link/net/netlink_dump.h"

namespace netvell {

namespace {

// The kernel's forced collection takes only entries unchanged for this long.
constexpr std::chrono::milliseconds kReclaimableAfter{5000};

// Failed entries and entries unchanged for kReclaimableAfter count as free. Entries held by a
// timer, or whose age cannot be read, count as taken. Example at 100 ticks per second: updatedAgo
// of 300 ticks is 3000 ms, which is under 5000, so the entry holds its place.
bool holdsItsPlace(const NeighbourRecord& entry, long ticksPerSecond) {
  if ((entry.state & (NUD_PERMANENT | NUD_NOARP)) != 0 || (entry.flags & NTF_EXT_LEARNED) != 0) {
    return false;  // not among the entries the kernel counts against its limit
  }
  if ((entry.state & NUD_FAILED) != 0) return false;
  if ((entry.state & (NUD_INCOMPLETE | NUD_DELAY | NUD_PROBE)) != 0) return true;  // timers hold them
  if (!entry.times || ticksPerSecond <= 0) return true;
  const auto updatedAgo = std::chrono::milliseconds(
      static_cast<std::int64_t>(entry.times->updatedAgo) * 1000 / ticksPerSecond);
  return updatedAgo < kReclaimableAfter;
}

std::size_t configuredLimit() {
  std::ifstream setting("/proc/sys/net/ipv4/neigh/default/gc_thresh3");
  long long value = 0;
  if (setting >> value && value > 0) return static_cast<std::size_t>(value);
  return kDefaultNeighbourLimit;  // not shown inside a network namespace
}

}  // namespace

std::size_t neighbourRoom(const std::vector<NeighbourRecord>& entries, std::size_t limit, long ticksPerSecond) {
  std::size_t held = kNeighbourReserve;
  for (const NeighbourRecord& entry : entries) {
    if (entry.family == AF_INET && holdsItsPlace(entry, ticksPerSecond)) ++held;
  }
  // Example: a limit of 1024, with 32 reserved and 200 entries held, leaves 792. A limit at or
  // below the count gives 0 instead of wrapping around.
  return held >= limit ? 0 : limit - held;
}

std::size_t readNeighbourRoom() {
  const std::size_t limit = configuredLimit();
  std::vector<std::vector<std::uint8_t>> messages;
  if (dumpRtnetlink(RTM_GETNEIGH, AF_INET, messages) != 0) return limit / 4;
  std::vector<NeighbourRecord> entries;
  entries.reserve(messages.size());
  for (const auto& message : messages) {
    if (auto entry = parseNeighbourMessage(message)) entries.push_back(std::move(*entry));
  }
  return neighbourRoom(entries, limit, sysconf(_SC_CLK_TCK));
}

}  // namespace netvell
