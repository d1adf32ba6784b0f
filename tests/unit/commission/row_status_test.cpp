/*
 * Checks that each RowStatus maps to its own lower-case word and that rowStatusFromWord maps the
 * word back to the same status.
 */
#include "commission/row_status.h"

#include <gtest/gtest.h>

namespace netvell::commission {
namespace {

TEST(RowStatus, EveryStatusHasItsOwnWordAndReadsBack) {
  // Only the listed statuses are checked, so one added to RowStatus but left out here goes
  // untested.
  const std::pair<RowStatus, const char*> rows[] = {
      {RowStatus::Pending, "pending"},       {RowStatus::Ready, "ready"},
      {RowStatus::NotFound, "not-found"},    {RowStatus::Conflict, "conflict"},
      {RowStatus::Invalid, "invalid"},       {RowStatus::WriteFailed, "write-failed"},
      {RowStatus::Written, "written"},       {RowStatus::Confirmed, "confirmed"},
      {RowStatus::StillAtOldAddress, "still-at-old-address"}, {RowStatus::NotSeen, "not-seen"},
  };
  for (const auto& [status, word] : rows) {
    SCOPED_TRACE(word);
    EXPECT_EQ(rowStatusWord(status), word);
    EXPECT_EQ(rowStatusFromWord(word), status);
  }
  // Matching is exact, so a different letter case or an empty word gives no status.
  EXPECT_EQ(rowStatusFromWord("Ready"), std::nullopt);
  EXPECT_EQ(rowStatusFromWord(""), std::nullopt);
}

}  // namespace
}  // namespace netvell::commission
