#include "link/net/neighbour_room.h"

namespace netvell {

// Windows has no setting like Linux's gc_thresh3 that drops datagrams to new hosts without a
// word, and no way to read one: the waves are as large as on a Linux machine with the kernel's
// default, so that a plan's pace is the same on both.
std::size_t readNeighbourRoom() { return kDefaultNeighbourLimit - kNeighbourReserve; }

}  // namespace netvell
