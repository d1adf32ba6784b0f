#pragma once

#include <string>
#include <vector>

#include "commission/history.h"
#include "commission/plan.h"
#include "commission/row_status.h"

namespace netvell::commission {

// Both records went out to the row's device: the row belongs in the history.
bool wasWritten(RowStatus status);

// The adapter a run went through, as the history names it.
struct RunAdapter {
  std::string name;     // friendly name
  std::string address;  // its IPv4 address, dotted
};

// One history entry per written row of a run (rows and outcomes in plan order), each with
// `program` and the time now; verification "off" when the run did not verify or the row was
// only written, else the row's status word.
std::vector<HistoryEntry> runHistoryEntries(const std::vector<PlanRow>& rows,
                                            const std::vector<RowOutcome>& outcomes,
                                            const RunAdapter& adapter, const std::string& program,
                                            bool verified);

}  // namespace netvell::commission
