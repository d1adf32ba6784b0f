#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "commission/history.h"

namespace netvell::frontend {

// The history as the History window shows it: one row per device and run, the columns below.
enum class HistoryColumn { Time, User, Adapter, Model, MacId, From, To, Outcome, Verification };
inline constexpr std::size_t kHistoryColumns = 9;

using HistoryCells = std::array<std::string, kHistoryColumns>;

// "Time", "User", "Adapter", "Model", "MAC-ID", "From", "To", "Outcome", "Verification".
HistoryCells historyHeadings();

// An entry's cells: "from" is the address the device answered from, "to" the address it was
// given; empty where the entry has none.
HistoryCells historyCells(const commission::HistoryEntry& entry);

// Whether an entry's row matches a filter typed by the user: an empty filter matches every row;
// otherwise a row matches when any cell holds the filter, without regard to case, or when its
// MAC-ID holds the filter's hexadecimal digits in order, whatever separators either is written
// with ("4a:00:10", "4A0010" and "4a-00-10" all find 00-20-4A-00-10-05).
bool historyRowMatches(const commission::HistoryEntry& entry, std::string_view filter);

// The indexes of the entries that match, in their order.
std::vector<std::size_t> matchingHistoryRows(const std::vector<commission::HistoryEntry>& entries,
                                             std::string_view filter);

// The rows as CSV: the headings, then one record per entry, in the given order.
std::string historyCsv(const std::vector<commission::HistoryEntry>& entries, const std::vector<std::size_t>& rows);

}  // namespace netvell::frontend
