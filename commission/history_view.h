#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "commission/history.h"
#include "link/datagrams.h"

namespace netvell::commission {

// What `netvell-cli history` shows of the history.

// The entries for one device, whatever spelling of its MAC-ID each entry holds.
std::vector<HistoryEntry> historyOfDevice(const std::vector<HistoryEntry>& entries, const MacId& mac);

// A table for people: a heading line, then one line per entry, columns aligned; "-" for a
// run id, a MAC-ID or an address the entry does not have. Written row by row.
void writeHistoryText(std::ostream& out, const std::vector<HistoryEntry>& entries);

// A JSON array of the entries, each an object as on its history line; indented, line feed at
// the end. Written object by object.
void writeHistoryJson(std::ostream& out, const std::vector<HistoryEntry>& entries);

// "history.jsonl:7: not a history entry"
std::string badHistoryLineText(const std::filesystem::path& file, std::size_t line);
// "history.jsonl:9: a verification with no entry of its device and run before it"
std::string unmatchedVerificationText(const std::filesystem::path& file, std::size_t line);

// What is wrong with the lines of a history read from `file`, one sentence each: the bad lines
// named, then "history.jsonl: and 4990 more bad lines"; the same for verifications without
// an entry. Empty when every line is good.
std::vector<std::string> historyLineProblems(const std::filesystem::path& file, const HistoryFile& history);

}  // namespace netvell::commission
