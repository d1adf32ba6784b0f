#pragma once

#include "app/commission_segment.h"
#include "assign/adapter_locks.h"

namespace netvell {

// Opens segments on Linux: each opening makes its own XportManager with the Linux link ports
// and its own notification queue, resolves the chosen adapter by its friendly name, takes
// that adapter's lock without waiting (a busy adapter is said, not waited for) and puts a
// LinkDeviceField behind it. `locks` outlives every segment opened.
SegmentOpener linuxSegmentOpener(AdapterLocks& locks);

}  // namespace netvell
