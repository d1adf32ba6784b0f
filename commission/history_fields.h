#pragma once

#include <chrono>
#include <string>

#include "commission/history.h"
#include "commission/run_context.h"

namespace netvell::commission {

// 2026-12-17T08:30:00Z: the time in UTC to the second.
std::string utcTimeText(std::chrono::system_clock::time_point time);

// An entry with the fields every entry shares filled in: the context's time now, its user and
// host, and `program`. Any thread.
HistoryEntry historyEntryNow(const RunContext& context, const std::string& program);

}  // namespace netvell::commission
