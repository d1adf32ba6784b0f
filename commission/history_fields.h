#pragma once

#include <chrono>
#include <string>

#include "commission/history.h"

namespace netvell::commission {

// 2026-12-17T08:30:00Z: the time in UTC to the second.
std::string utcTimeText(std::chrono::system_clock::time_point time);

// An entry with the fields every entry shares filled in: the time now, the user (the real
// user's account name, else the uid's number), the host name and `program`. Any thread.
HistoryEntry historyEntryNow(const std::string& program);

}  // namespace netvell::commission
