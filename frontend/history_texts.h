#pragma once

#include <cstddef>
#include <string>

#include "commission/history.h"

namespace netvell::frontend {

// The sentences of the History window's status line, the same in every front end.

// What reading the history has to say beside the counts, with `place` the history file's
// path: nothing after a clean read; lines left out; no file yet; a file that cannot be read.
std::string historyReadNote(const commission::HistoryFile& read, const std::string& place);

// While the history is read, away from the window's thread.
std::string historyReadingText();

// "3 entries." without a filter; "1 of 3 entries match." with one.
std::string historyCountsText(std::size_t shown, std::size_t entries, bool filtered);

// "2 entries exported to PATH." / "The history could not be exported to PATH."
std::string historyExportedText(std::size_t rows, const std::string& path);
std::string historyNotExportedText(const std::string& path);

}  // namespace netvell::frontend
