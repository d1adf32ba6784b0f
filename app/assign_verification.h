#pragma once

#include "app/commission_job.h"
#include "frontend/assign_verification.h"

namespace netvell {

// The main window's search after "Settings well done!", on a thread of the commissioning
// window's kind.
using AssignVerification = frontend::AssignVerification<CommissionJob>;

}  // namespace netvell
