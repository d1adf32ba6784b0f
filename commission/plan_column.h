#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace netvell::commission {

// The columns of a plan table: the six a plan file holds, in the order planCsv writes them,
// then what a check or run found. Everything that names a column (files, reports, headings,
// problems) reads this enum, so a renamed column cannot leave one of them behind.
enum class PlanColumn { Label, Model, Mac, Ip, Mask, Gateway, FoundAt, Status };

inline constexpr std::array<PlanColumn, 8> kPlanColumns = {PlanColumn::Label, PlanColumn::Model, PlanColumn::Mac,
                                                           PlanColumn::Ip,    PlanColumn::Mask,  PlanColumn::Gateway,
                                                           PlanColumn::FoundAt, PlanColumn::Status};
// The columns a plan file holds and a person edits: Label to Gateway.
inline constexpr std::size_t kWrittenPlanColumns = 6;

constexpr bool isWrittenColumn(PlanColumn column) {
  return static_cast<std::size_t>(column) < kWrittenPlanColumns;
}

// The name in files and reports: "label", "model", "mac", "ip", "mask", "gateway", "foundAt",
// "status".
std::string_view planColumnName(PlanColumn column);
// The heading people read: "Label", "Model", "MAC-ID", "IP address", ...
std::string_view planColumnHeading(PlanColumn column);
// The written column a file's header names, compared as given (the caller folds case).
std::optional<PlanColumn> writtenColumnNamed(std::string_view name);

}  // namespace netvell::commission
