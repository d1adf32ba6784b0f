/*
 * Orders and filters the plan table's rows for a view without moving them. sortsBefore reads each
 * cell through valueOf and groupOf. Cells with a number come first (addresses, MAC-IDs and
 * statuses), then other text compared by naturalLess, then empty cells. The row index breaks every
 * tie, so the order is strict and keeps equal rows in table order. statusFilters lists the status
 * column's choices, statusFilterName names each one, and passesFilter applies one to an outcome.
 */
#include "frontend/sheet_order.h"

#include <cstdint>
#include <optional>

#include "commission/address_range.h"
#include "frontend/row_kinds.h"
#include "frontend/text_case.h"
#include "link/mac_text.h"

namespace netvell::frontend {

using commission::PlanColumn;
using commission::RowStatus;

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The value a cell sorts by, where it has one.
std::optional<std::uint64_t> valueOf(const PlanSheet& sheet, std::size_t row, PlanColumn column) {
  const std::string text = sheet.text(row, column);
  switch (column) {
    case PlanColumn::Ip:
    case PlanColumn::Mask:
    case PlanColumn::Gateway:
    case PlanColumn::FoundAt:
      if (const auto address = commission::readDottedAddress(text)) return *address;
      return std::nullopt;
    case PlanColumn::Mac:
      if (const auto mac = parseMacIdValue(text)) {
        std::uint64_t value = 0;
        // Octets shift in from the first, so 00-20-4A-00-10-05 becomes 0x00204A001005 and MAC-IDs
        // sort in the order their text reads.
        for (const std::uint8_t octet : *mac) value = value << 8 | octet;
        return value;
      }
      return std::nullopt;
    case PlanColumn::Status:
      // The status sorts by its enum value, so statuses come in their declared order.
      return static_cast<std::uint64_t>(sheet.outcomes()[row].status);
    case PlanColumn::Label:
    case PlanColumn::Model:
      // Label and Model never yield a value, so their cells sort as text or as empty.
      break;
  }
  return std::nullopt;
}

// 0: a value, 1: text, 2: empty.
int groupOf(const PlanSheet& sheet, std::size_t row, PlanColumn column, const std::optional<std::uint64_t>& value) {
  // Pending rows go with the empty cells, after every row whose status has moved on.
  if (column == PlanColumn::Status) return sheet.outcomes()[row].status == RowStatus::Pending ? 2 : 0;
  if (sheet.text(row, column).empty()) return 2;
  return value ? 0 : 1;
}

}  // namespace

bool naturalLess(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (isDigit(a[i]) && isDigit(b[j])) {
      std::size_t endA = i;
      std::size_t endB = j;
      while (endA < a.size() && isDigit(a[endA])) ++endA;
      while (endB < b.size() && isDigit(b[endB])) ++endB;
      // Leading zeros do not count: compare the digits that do, longer first, then by digit.
      std::size_t startA = i;
      std::size_t startB = j;
      while (startA + 1 < endA && a[startA] == '0') ++startA;
      while (startB + 1 < endB && b[startB] == '0') ++startB;
      const std::string_view digitsA = a.substr(startA, endA - startA);
      const std::string_view digitsB = b.substr(startB, endB - startB);
      // Runs of the same width compare digit by digit, which is the same as comparing by value:
      // "door 2" comes before "door 10" because "2" is shorter than "10".
      if (digitsA.size() != digitsB.size()) return digitsA.size() < digitsB.size();
      if (digitsA != digitsB) return digitsA < digitsB;
      i = endA;
      j = endB;
      continue;
    }
    if (caseFolded(a[i]) != caseFolded(b[j])) return caseFolded(a[i]) < caseFolded(b[j]);
    ++i;
    ++j;
  }
  // Here one text is used up, and the one with less left comes first: "door" sorts before "door
  // 2". Two texts that match to the end are not less either way.
  return a.size() - i < b.size() - j;
}

bool sortsBefore(const PlanSheet& sheet, std::size_t a, std::size_t b, PlanColumn column) {
  const std::optional<std::uint64_t> valueA = valueOf(sheet, a, column);
  const std::optional<std::uint64_t> valueB = valueOf(sheet, b, column);
  const int groupA = groupOf(sheet, a, column, valueA);
  const int groupB = groupOf(sheet, b, column, valueB);
  if (groupA != groupB) return groupA < groupB;
  // Equal values, and two empty cells, fall through to the row index.
  if (groupA == 0 && *valueA != *valueB) return *valueA < *valueB;
  if (groupA == 1) {
    const std::string textA = sheet.text(a, column);
    const std::string textB = sheet.text(b, column);
    // The test is made both ways because naturalLess can find two different texts equal, such as
    // "A7" and "a007"; those fall through to the row index.
    if (naturalLess(textA, textB)) return true;
    if (naturalLess(textB, textA)) return false;
  }
  return a < b;
}

std::vector<StatusFilter> statusFilters() {
  // All and NotDone ignore their status field, and Pending only fills it. The explicit pending
  // entry goes ahead of shownStatuses, which leaves pending out.
  std::vector<StatusFilter> filters = {{StatusFilter::Kind::All, RowStatus::Pending},
                                       {StatusFilter::Kind::NotDone, RowStatus::Pending},
                                       {StatusFilter::Kind::One, RowStatus::Pending}};
  for (const RowStatus status : shownStatuses()) filters.push_back({StatusFilter::Kind::One, status});
  return filters;
}

std::string statusFilterName(const StatusFilter& filter) {
  switch (filter.kind) {
    case StatusFilter::Kind::All: return "All statuses";
    case StatusFilter::Kind::NotDone: return "Not confirmed";
    case StatusFilter::Kind::One: break;
  }
  return commission::rowStatusWord(filter.status);
}

bool passesFilter(const StatusFilter& filter, const commission::RowOutcome& outcome) {
  switch (filter.kind) {
    case StatusFilter::Kind::All: return true;
    case StatusFilter::Kind::NotDone:
      return outcome.status != RowStatus::Confirmed && outcome.status != RowStatus::InPlace;
    case StatusFilter::Kind::One: break;
  }
  return outcome.status == filter.status;
}

}  // namespace netvell::frontend
