/*
 * Lays out history entries as nine text cells, filters them by a typed text, and writes chosen
 * rows as CSV. matchingHistoryRows returns indexes into the entries, and historyCsv reads them
 * back by those indexes. That way the filtered view and its export stay in the same order.
 */
#include "frontend/history_table.h"

#include <algorithm>
#include <cctype>

#include "commission/plan_csv.h"
#include "frontend/text_case.h"

namespace netvell::frontend {

namespace {

bool holds(std::string_view text, std::string_view part) {
  // Each pair of characters is compared through caseFolded, so "4a" finds "4A".
  return std::search(text.begin(), text.end(), part.begin(), part.end(),
                     [](char a, char b) { return caseFolded(a) == caseFolded(b); }) != text.end();
}

bool isMacSeparator(char c) { return c == '-' || c == ':' || c == '.' || c == ' '; }

// The hexadecimal digits of a MAC-ID written with any separators, upper-cased; empty when the
// text holds anything else, or no digit.
std::string macDigits(std::string_view text) {
  std::string digits;
  for (const char c : text) {
    // Characters go through unsigned char because isxdigit and toupper are undefined for negative
    // values.
    if (std::isxdigit(static_cast<unsigned char>(c)) != 0) {
      digits += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    } else if (!isMacSeparator(c)) {
      // For example, "4a:zz" yields empty, so a filter with letters past F never matches by
      // digits.
      return {};
    }
  }
  return digits;
}

}  // namespace

HistoryCells historyHeadings() {
  return {"Time", "User", "Adapter", "Model", "MAC-ID", "From", "To", "Outcome", "Verification"};
}

HistoryCells historyCells(const commission::HistoryEntry& entry) {
  // The cells must follow the order of HistoryColumn and historyHeadings. An absent foundAt
  // becomes an empty From cell.
  return {entry.time,  entry.user, entry.adapterName,    entry.model,       entry.mac, entry.foundAt.value_or(""),
          entry.ip, entry.outcome, entry.verification};
}

bool historyRowMatches(const commission::HistoryEntry& entry, std::string_view filter) {
  if (filter.empty()) return true;
  const HistoryCells cells = historyCells(entry);
  if (std::any_of(cells.begin(), cells.end(), [filter](const std::string& cell) { return holds(cell, filter); })) {
    return true;
  }
  const std::string wanted = macDigits(filter);
  // For example, filter "4a-00-10" gives "4A0010", which "00204A001005" holds. A filter with no
  // hex digits (empty wanted) never matches this way.
  return !wanted.empty() && holds(macDigits(entry.mac), wanted);
}

std::vector<std::size_t> matchingHistoryRows(const std::vector<commission::HistoryEntry>& entries,
                                             std::string_view filter) {
  std::vector<std::size_t> rows;
  for (std::size_t index = 0; index < entries.size(); ++index) {
    if (historyRowMatches(entries[index], filter)) rows.push_back(index);
  }
  return rows;
}

std::string historyCsv(const std::vector<commission::HistoryEntry>& entries, const std::vector<std::size_t>& rows) {
  const HistoryCells headings = historyHeadings();
  std::string csv = commission::csvRecord({headings.begin(), headings.end()});
  for (const std::size_t row : rows) {
    // at() throws std::out_of_range for an index past the entries.
    const HistoryCells cells = historyCells(entries.at(row));
    csv += commission::csvRecord({cells.begin(), cells.end()});
  }
  return csv;
}

}  // namespace netvell::frontend
