#include "commission/row_status.h"

#include <array>
#include <utility>

namespace netvell::commission {

namespace {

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
  return "pending";
}

std::optional<RowStatus> rowStatusFromWord(const std::string& word) {
  for (const auto& [value, text] : kWords) {
    if (word == text) return value;
  }
  return std::nullopt;
}

}  // namespace netvell::commission
