#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "commission/history.h"
#include "link/datagrams.h"

namespace netvell::commission {

// What `netvell-cli history` shows of the history.

// The entries for one device, whatever spelling of its MAC-ID each entry holds.
std::vector<HistoryEntry> historyOfDevice(const std::vector<HistoryEntry>& entries, const MacId& mac);

// A table for people: a heading line, then one line per entry, columns aligned; "-" for a
// run id, a MAC-ID or an address the entry does not have.
std::string historyText(const std::vector<HistoryEntry>& entries);

// A JSON array of the entries, each an object as on its history line; indented, line feed at
// the end.
std::string historyJson(const std::vector<HistoryEntry>& entries);

// "history.jsonl:7: not a history entry"
std::string badHistoryLineText(const std::filesystem::path& file, int line);
// "history.jsonl:9: a verification with no entry of its device and run before it"
std::string unmatchedVerificationText(const std::filesystem::path& file, int line);

}  // namespace netvell::commission
