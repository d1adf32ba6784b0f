#pragma once

#include <cstddef>
#include <vector>

#include "link/net/netlink_records.h"

namespace netvell {

// The kernel keeps one neighbour entry per host it sends to on a link. When its table holds
// gc_thresh3 entries and none can be reclaimed, a datagram to a new host is dropped without a
// word, while sendto still reports it sent. Work that sends to many hosts therefore goes in
// waves no larger than the room this leaves.

// The kernel's default gc_thresh3, for namespaces where the setting cannot be read.
inline constexpr std::size_t kDefaultNeighbourLimit = 1024;
// Entries kept free for everything else this computer does meanwhile.
inline constexpr std::size_t kNeighbourReserve = 32;

// How many new entries fit before the limit, given the table's IPv4 entries: an entry the
// kernel could reclaim at once (failed, or unchanged for five seconds) leaves its place free;
// one still resolving, or changed within five seconds, does not. Pinned entries are not
// counted by the kernel either. `ticksPerSecond` is the unit of the entries' times.
std::size_t neighbourRoom(const std::vector<NeighbourRecord>& entries, std::size_t limit, long ticksPerSecond);

// The room in this thread's network namespace, read from the kernel now (no privilege needed).
// A table that cannot be read gives a quarter of the limit, so that work goes on in small waves.
// On Windows a fixed room (windows_neighbour_room.cpp).
std::size_t readNeighbourRoom();

}  // namespace netvell
