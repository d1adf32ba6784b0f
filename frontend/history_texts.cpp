/*
 * Words the History window's status line: the outcome of the read with the file's path, the
 * counts, and the export result. All counts go through entries(), which picks "entry" or
 * "entries".
 */
#include "frontend/history_texts.h"

namespace netvell::frontend {

namespace {

// "1 entry", "3 entries".
std::string entries(std::size_t count) { return std::to_string(count) + (count == 1 ? " entry" : " entries"); }

}  // namespace

std::string historyReadNote(const commission::HistoryFile& read, const std::string& place) {
  switch (read.end) {
    case commission::HistoryReadEnd::Read:
      // A clean read gives no note, so the counts stand alone.
      if (read.badLines.empty()) return {};
      // One bad line takes the singular sentence; any other count takes the plural.
      return read.badLines.count == 1
                 ? "1 line of " + place + " is no history entry and is left out."
                 : std::to_string(read.badLines.count) + " lines of " + place + " are no history entries and are left out.";
    case commission::HistoryReadEnd::NoFile:
      return "Nothing has been assigned yet: there is no history file " + place + ".";
    case commission::HistoryReadEnd::Failed:
      return "The history " + place + " cannot be read: " + read.detail + ".";
  }
  // Reached only for a value outside the three cases; it gives no note.
  return {};
}

std::string historyReadingText() { return "Reading the history…"; }

std::string historyCountsText(std::size_t shown, std::size_t all, bool filtered) {
  // For example, shown 1, all 3 and filtered gives "1 of 3 entries match."; unfiltered gives "3
  // entries.".
  return filtered ? std::to_string(shown) + " of " + entries(all) + " match." : entries(all) + ".";
}

std::string historyExportedText(std::size_t rows, const std::string& path) {
  return entries(rows) + " exported to " + path + ".";
}

std::string historyNotExportedText(const std::string& path) {
  return "The history could not be exported to " + path + ".";
}

}  // namespace netvell::frontend
