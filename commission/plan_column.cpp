/*
 * Maps each PlanColumn to its file name and its heading through one constant table that is indexed
 * by the enum's value, so each lookup is a single array access. A compile-time check ties the
 * table to the enum's order. writtenColumnNamed searches only the first kWrittenPlanColumns
 * entries, so "foundAt" and "status" never match a file's header.
 */
#include "commission/plan_column.h"

#include <algorithm>

namespace netvell::commission {

namespace {

struct ColumnTexts {
  PlanColumn column;
  std::string_view name;
  std::string_view heading;
};

// In the order of the enum.
constexpr std::array<ColumnTexts, kPlanColumns.size()> kTexts = {{
    {PlanColumn::Label, "label", "Label"},
    {PlanColumn::Model, "model", "Model"},
    {PlanColumn::Mac, "mac", "MAC-ID"},
    {PlanColumn::Ip, "ip", "IP address"},
    {PlanColumn::Mask, "mask", "Subnet mask"},
    {PlanColumn::Gateway, "gateway", "Gateway"},
    {PlanColumn::FoundAt, "foundAt", "Answered from"},
    {PlanColumn::Status, "status", "Status"},
}};

// Checks both that each entry names the column at its index and that the enum's value equals that
// index; planColumnName and planColumnHeading index kTexts by that cast value and would return
// another column's texts without it.
constexpr bool inEnumOrder() {
  for (std::size_t i = 0; i < kTexts.size(); ++i) {
    if (kTexts[i].column != kPlanColumns[i] || static_cast<std::size_t>(kPlanColumns[i]) != i) return false;
  }
  return true;
}
static_assert(inEnumOrder(), "one row per column, in the order of the enum");

}  // namespace

std::string_view planColumnName(PlanColumn column) { return kTexts[static_cast<std::size_t>(column)].name; }

std::string_view planColumnHeading(PlanColumn column) { return kTexts[static_cast<std::size_t>(column)].heading; }

std::optional<PlanColumn> writtenColumnNamed(std::string_view name) {
  // Entries from index six on (foundAt, status) are left out, so a header naming them is treated
  // as a column of another name.
  const auto end = kTexts.begin() + kWrittenPlanColumns;
  const auto found = std::find_if(kTexts.begin(), end, [name](const ColumnTexts& texts) { return texts.name == name; });
  if (found == end) return std::nullopt;
  return found->column;
}

}  // namespace netvell::commission
