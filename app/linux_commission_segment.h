#pragma once

#include "app/commission_segment.h"
#include "assign/adapter_locks.h"

namespace netvell {

// Opens segments on Linux: linkSegmentOpener over the Linux link ports. `locks` outlives every
// segment opened.
SegmentOpener linuxSegmentOpener(AdapterLocks& locks);

}  // namespace netvell
