#pragma once

#include "app-windows/window_job.h"
#include "frontend/assign_verification.h"

namespace netvell {

// The main dialog's search after "Settings well done!": its results are posted to the dialog
// (set with job().setWindow), which runs WindowJob::kJobTaskMessage.
using AssignVerification = frontend::AssignVerification<WindowJob>;

}  // namespace netvell
