#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "commission/plan.h"

namespace netvell::frontend {

// A plan row for the main form (Use in main form): its model and MAC-ID as written, and each
// address that reads as one (readDottedAddress); a cell that holds none leaves the form's
// field as it was.
struct FormRow {
  std::string model;
  std::string mac;
  std::optional<std::uint32_t> ip;
  std::optional<std::uint32_t> mask;
  std::optional<std::uint32_t> gateway;
};
FormRow formRow(const commission::PlanCells& cells);

// "Row 3 is in the main form." and, where cells held no address, which fields kept theirs:
// "Row 3 is in the main form; its IP address and gateway cells hold no address, so the form
// keeps its own."
std::string formRowText(std::size_t line, const FormRow& row);

}  // namespace netvell::frontend
