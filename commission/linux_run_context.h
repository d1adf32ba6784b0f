#pragma once

#include "commission/run_context.h"

namespace netvell::commission {

// The run's context as Linux tells it: the real user's account name (else the uid's number),
// the host name and the system clock. Any thread.
RunContext linuxRunContext();

}  // namespace netvell::commission
