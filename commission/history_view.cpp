/*
 * Turns history entries into what the history command prints: a filter to one device, an aligned
 * text table, an indented JSON array, and the sentences that name bad or unmatched lines. The text
 * table takes two passes over the entries. The first measures each column's widest cell and the
 * second writes, with the cells built afresh on each pass rather than kept. The JSON writer
 * reindents each entry's own dump, so the output matches one dump of the whole array without that
 * array ever being built.
 */
#include "commission/history_view.h"

#include <algorithm>
#include <array>
#include <ostream>

#include "commission/history_json.h"
#include "link/mac_text.h"

namespace netvell::commission {

namespace {

// Must equal the number of headings and of cells per entry, since both are fixed-size arrays of
// this length.
constexpr std::size_t kColumns = 14;

std::array<std::string, kColumns> heading() {
  return {"TIME", "RUN", "USER", "HOST", "PROGRAM", "ADAPTER", "MODEL", "MAC-ID", "FOUND AT", "IP", "MASK", "GATEWAY",
          "OUTCOME", "VERIFICATION"};
}

// A cell as a terminal may safely show it: control characters (which could move the cursor or
// start an escape sequence) become '?'; an empty cell is "-".
std::string shown(const std::string& text) {
  // An empty field, a missing found-at address among them, prints as "-", so no cell is blank.
  if (text.empty()) return "-";
  std::string safe = text;
  for (char& c : safe) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  return safe;
}

std::array<std::string, kColumns> cells(const HistoryEntry& entry) {
  return {shown(entry.time),    shown(entry.run),         shown(entry.user),    shown(entry.host),
          shown(entry.program), shown(entry.adapterName), shown(entry.model),   shown(entry.mac),
          shown(entry.foundAt.value_or("")), shown(entry.ip), shown(entry.mask), shown(entry.gateway),
          shown(entry.outcome), shown(entry.verification)};
}

// Characters as a terminal counts them: UTF-8 continuation bytes take no room of their own.
std::size_t width(const std::string& text) {
  // Counts the bytes whose top two bits are not 10: "é" is two bytes in UTF-8 and counts as 1.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

std::vector<HistoryEntry> historyOfDevice(const std::vector<HistoryEntry>& entries, const MacId& mac) {
  std::vector<HistoryEntry> device;
  // Compares parsed values rather than text, so two spellings of the same MAC-ID match.
  std::copy_if(entries.begin(), entries.end(), std::back_inserter(device),
               [&mac](const HistoryEntry& entry) { return parseMacIdValue(entry.mac) == mac; });
  return device;
}

void writeHistoryText(std::ostream& out, const std::vector<HistoryEntry>& entries) {
  // Row by row: the widths first, then each row as it is made, so that the table is never held whole.
  std::array<std::size_t, kColumns> widths{};
  const auto measure = [&widths](const std::array<std::string, kColumns>& row) {
    for (std::size_t column = 0; column < kColumns; ++column) widths[column] = std::max(widths[column], width(row[column]));
  };
  const auto write = [&out, &widths](const std::array<std::string, kColumns>& row) {
    for (std::size_t column = 0; column < kColumns; ++column) {
      out << row[column];
      // Pads to the column's widest cell plus two spaces: in a column 7 wide, "-" gets 6 + 2 = 8
      // spaces. The last column is not padded, so lines end without trailing blanks.
      if (column + 1 < kColumns) out << std::string(widths[column] - width(row[column]) + 2, ' ');
    }
    out << '\n';
  };
  // The heading is measured too, so a column is never narrower than its title.
  measure(heading());
  for (const HistoryEntry& entry : entries) measure(cells(entry));
  write(heading());
  for (const HistoryEntry& entry : entries) write(cells(entry));
}

void writeHistoryJson(std::ostream& out, const std::vector<HistoryEntry>& entries) {
  if (entries.empty()) {
    out << "[]\n";
    return;
  }
  // As the array's own dump with an indent of 2 would write it, one object at a time.
  out << "[\n";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::string object = historyObject(entries[i]).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    // Each line feed gets two spaces after it, nesting the object one level inside the array. The
    // next search starts at at + 3, past the line feed and the two spaces just inserted.
    for (std::size_t at = object.find('\n'); at != std::string::npos; at = object.find('\n', at + 3)) {
      object.insert(at + 1, "  ");
    }
    // Every object but the last is followed by a comma, as a JSON array requires.
    out << "  " << object << (i + 1 < entries.size() ? ",\n" : "\n");
  }
  out << "]\n";
}

std::string badHistoryLineText(const std::filesystem::path& file, std::size_t line) {
  return file.string() + ":" + std::to_string(line) + ": not a history entry";
}

std::string unmatchedVerificationText(const std::filesystem::path& file, std::size_t line) {
  return file.string() + ":" + std::to_string(line) + ": a verification with no entry of its device and run before it";
}

std::vector<std::string> historyLineProblems(const std::filesystem::path& file, const HistoryFile& history) {
  std::vector<std::string> problems;
  const auto say = [&](const HistoryLineNumbers& lines, std::string (*named)(const std::filesystem::path&, std::size_t),
                       const char* more) {
    for (const std::size_t line : lines.first) problems.push_back(named(file, line));
    // lines.first holds only the line numbers that were kept, and lines.count holds how many there
    // were in all. With 5000 bad lines and 10 kept, ten lines are named and one more says "and
    // 4990 more bad lines".
    if (lines.count > lines.first.size()) {
      problems.push_back(file.string() + ": and " + std::to_string(lines.count - lines.first.size()) + " more " + more);
    }
  };
  say(history.badLines, badHistoryLineText, "bad lines");
  say(history.unmatchedLines, unmatchedVerificationText, "verifications with no entry of their device and run before them");
  return problems;
}

}  // namespace netvell::commission
