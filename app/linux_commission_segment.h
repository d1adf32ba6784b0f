#pragma once

#include "assign/adapter_locks.h"
#include "frontend/commission_segment.h"

namespace netvell {

// Opens segments on Linux: linkSegmentOpener over the Linux link ports. `locks` outlives every
// segment opened.
SegmentOpener linuxSegmentOpener(AdapterLocks& locks);

}  // namespace netvell
