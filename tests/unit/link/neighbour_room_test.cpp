/*
 * Checks neighbourRoom, which takes neighbour records, a table size and a tick rate and returns
 * how many more entries fit. Each row is measured against the count for an empty list, so a record
 * that keeps its place lowers the result by exactly one. The second test checks that the count
 * stops at zero instead of wrapping.
 */
#include "link/net/neighbour_room.h"

#include <gtest/gtest.h>
#include <linux/neighbour.h>
#include <sys/socket.h>

namespace netvell {
namespace {

constexpr long kTicks = 100;  // per second

// Builds an AF_INET record by default, with the last time field holding the ticks since the record
// was updated; at kTicks of 100, 600 ticks is six seconds.
NeighbourRecord entry(std::uint16_t state, std::uint32_t updatedTicksAgo, std::uint8_t family = AF_INET,
                      std::uint8_t flags = 0) {
  NeighbourRecord record;
  record.family = family;
  record.state = state;
  record.flags = flags;
  record.times = NeighbourTimes{0, 0, updatedTicksAgo};
  return record;
}

// Which entries keep their place when the kernel looks for room, and which it could reclaim.
TEST(NeighbourRoom, CountsOnlyTheEntriesTheKernelCannotReclaim) {
  struct Row {
    const char* name;
    NeighbourRecord record;
    bool holds;
  };
  const std::vector<Row> rows = {
      {"resolving", entry(NUD_INCOMPLETE, 0), true},
      {"being checked again", entry(NUD_PROBE, 900), true},
      {"waiting to be checked", entry(NUD_DELAY, 900), true},
      {"resolved just now", entry(NUD_REACHABLE, 100), true},
      {"resolved six seconds ago", entry(NUD_REACHABLE, 600), false},
      {"stale for a while", entry(NUD_STALE, 3000), false},
      {"failed just now", entry(NUD_FAILED, 0), false},
      {"pinned by an administrator", entry(NUD_PERMANENT, 0), false},
      {"no ARP on the link", entry(NUD_NOARP, 0), false},
      {"learnt from outside", entry(NUD_REACHABLE, 0, AF_INET, NTF_EXT_LEARNED), false},
      {"IPv6", entry(NUD_INCOMPLETE, 0, AF_INET6), false},
  };
  // With no records the room is the table size less the reserve, 1024 minus kNeighbourReserve;
  // every row below is compared with this.
  const std::size_t empty = neighbourRoom({}, 1024, kTicks);
  EXPECT_EQ(empty, 1024 - kNeighbourReserve);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(neighbourRoom({row.record}, 1024, kTicks), empty - (row.holds ? 1 : 0));
  }
}

TEST(NeighbourRoom, AFullTableLeavesNoRoomRatherThanWrappingAround) {
  // A hundred entries that all keep their place in a table of a hundred would take the count below
  // zero; the unsigned result must be 0, not a huge value.
  const std::vector<NeighbourRecord> full(100, entry(NUD_INCOMPLETE, 0));
  EXPECT_EQ(neighbourRoom(full, 100, kTicks), 0u);
  EXPECT_EQ(neighbourRoom({}, kNeighbourReserve, kTicks), 0u);
}

}  // namespace
}  // namespace netvell
