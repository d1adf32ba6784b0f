#pragma once

#include <optional>

#include "assign/address_rules.h"
#include "commission/history_store.h"
#include "commission/plan_runner.h"
#include "commission/run_context.h"
#include "frontend/commission_segment.h"
#include "link/net/clock.h"
#include "link/net/interface_tables.h"

namespace netvell {

// What the commissioning window reaches beyond its widgets. Each program passes its system's
// ones (ProgramPorts::commissionPorts, WindowsProgramPorts); tests pass a fake segment. Every
// object referred to outlives the window.
struct CommissionPorts {
  InterfaceTables& tables;  // the adapters offered, listed on the GUI thread
  SegmentOpener openSegment;  // called on a run's thread
  Clock& clock;               // a run's time, on its thread
  commission::RunnerLimits limits;
  commission::HistoryStore& history;  // where each written device's line is appended
  commission::RunContext context;     // who and when, for the history and the run ids
  // The presets of Netvell.config, where Fill starts when they fit the adapter; none without.
  std::optional<DeviceAddresses> presets = std::nullopt;
};

}  // namespace netvell
