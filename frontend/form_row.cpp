/*
 * Reads a plan row's cells for the main form, and words the sentence that names the fields left as
 * they were.
 */
#include "frontend/form_row.h"

#include <vector>

#include "commission/address_range.h"

namespace netvell::frontend {

FormRow formRow(const commission::PlanCells& cells) {
  // A cell that does not read as a dotted address becomes an empty optional, which leaves the
  // form's field as it was.
  return {cells.model, cells.mac, commission::readDottedAddress(cells.ip), commission::readDottedAddress(cells.mask),
          commission::readDottedAddress(cells.gateway)};
}

std::string formRowText(std::size_t line, const FormRow& row) {
  std::vector<const char*> kept;
  if (!row.ip) kept.push_back("IP address");
  if (!row.mask) kept.push_back("mask");
  if (!row.gateway) kept.push_back("gateway");
  std::string text = "Row " + std::to_string(line) + " is in the main form";
  if (kept.empty()) return text + ".";
  text += "; its ";
  for (std::size_t index = 0; index < kept.size(); ++index) {
    // The fields are joined with a comma between them and "and" before the last. For example, all
    // three missing gives "IP address, mask and gateway".
    if (index > 0) text += index + 1 == kept.size() ? " and " : ", ";
    text += kept[index];
  }
  // One missing field takes "cell holds"; two or three take "cells hold".
  return text + (kept.size() == 1 ? " cell holds" : " cells hold") + " no address, so the form keeps its own.";
}

}  // namespace netvell::frontend
