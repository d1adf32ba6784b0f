#pragma once

#include "commission/run_context.h"

namespace netvell::commission {

// The run's context as Windows tells it: the user's account name (GetUserNameW), the
// computer's host name (GetComputerNameExW, without its domain), both as UTF-8, and the system
// clock. Any thread.
RunContext windowsRunContext();

}  // namespace netvell::commission
