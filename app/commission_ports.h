#pragma once

#include <filesystem>

#include "app/commission_segment.h"
#include "commission/plan_runner.h"
#include "link/net/clock.h"
#include "link/net/interface_tables.h"

namespace netvell {

// What the commissioning window reaches beyond its widgets. The program passes the Linux
// ones (ProgramPorts::commissionPorts); tests pass a fake segment. Every object referred to
// outlives the window.
struct CommissionPorts {
  InterfaceTables& tables;  // the adapters offered, listed on the GUI thread
  SegmentOpener openSegment;  // called on a run's thread
  Clock& clock;               // a run's time, on its thread
  commission::RunnerLimits limits;
  std::filesystem::path historyFile;  // where each written device's line is appended
};

}  // namespace netvell
