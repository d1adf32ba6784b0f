/*
 * Maps each row status to its word and back through one table, and counts outcomes by status in
 * that table's order.
 */
#include "commission/row_status.h"

#include <algorithm>
#include <array>

namespace netvell::commission {

namespace {

// This order is the order statusCounts reports in; a status left out of the table would print as
// "pending", would not parse and would never be counted.
constexpr std::array<std::pair<RowStatus, const char*>, 12> kWords = {{
    {RowStatus::Pending, "pending"},
    {RowStatus::Ready, "ready"},
    {RowStatus::InPlace, "in-place"},
    {RowStatus::NotFound, "not-found"},
    {RowStatus::Conflict, "conflict"},
    {RowStatus::Invalid, "invalid"},
    {RowStatus::WriteFailed, "write-failed"},
    {RowStatus::Written, "written"},
    {RowStatus::Confirmed, "confirmed"},
    {RowStatus::NotRestarted, "not-restarted"},
    {RowStatus::StillAtOldAddress, "still-at-old-address"},
    {RowStatus::NotSeen, "not-seen"},
}};

}  // namespace

std::string rowStatusWord(RowStatus status) {
  for (const auto& [value, word] : kWords) {
    if (value == status) return word;
  }
  // Reached only for a value outside the table, such as an out-of-range cast.
  return "pending";
}

// Matching is exact and case-sensitive: "Ready" or " ready" gives nullopt.
std::optional<RowStatus> rowStatusFromWord(const std::string& word) {
  for (const auto& [value, text] : kWords) {
    if (word == text) return value;
  }
  return std::nullopt;
}

std::vector<std::pair<RowStatus, std::size_t>> statusCounts(const std::vector<RowOutcome>& outcomes) {
  std::vector<std::pair<RowStatus, std::size_t>> counts;
  for (const auto& entry : kWords) {
    const RowStatus status = entry.first;
    // One pass over all outcomes for each of the twelve statuses; an outcome whose status is not
    // in the table is never counted.
    const auto count = static_cast<std::size_t>(std::count_if(
        outcomes.begin(), outcomes.end(), [status](const RowOutcome& outcome) { return outcome.status == status; }));
    if (count > 0) counts.emplace_back(status, count);
  }
  return counts;
}

}  // namespace netvell::commission
