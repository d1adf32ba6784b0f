#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace netvell::commission {

// One assignment as the history keeps it: one JSON object per line of history.jsonl.
struct HistoryEntry {
  std::string time;            // UTC, ISO 8601: 2026-12-17T08:30:00Z
  std::string user;
  std::string host;
  std::string program;         // "netvell", "netvell-cli"
  std::string adapterName;
  std::string adapterAddress;
  std::string model;
  std::string mac;             // 00-20-4A-12-34-56; empty for Advanced Mode's broadcast
  std::optional<std::string> foundAt;  // the address the device answered from
  std::string ip;
  std::string mask;
  std::string gateway;
  std::string outcome;         // the row status word, or the single road's end
  std::string verification;    // "confirmed", "still-at-old-address", "not-seen", "off"
};

// One line of JSON, no line feed; keys as the fields are named, but "adapter" for
// adapterName. Bytes that are not UTF-8 are written as U+FFFD. Never throws.
std::string historyLine(const HistoryEntry& entry);
// nullopt for a line that is not a history entry (every key present with a text, foundAt a
// text or null; keys beyond those are let through); never throws.
std::optional<HistoryEntry> parseHistoryLine(std::string_view line);

// $XDG_STATE_HOME/netvell/history.jsonl, else ~/.local/state/netvell/history.jsonl, where ~ is
// $HOME, else the home folder of the real user's account. XDG_STATE_HOME counts only when it
// is an absolute path. Empty when no folder is known at all (appendHistory says so then).
std::filesystem::path historyPath();
// The same from the two variables as given (nullptr for one that is not set), with the
// account's home folder in place of a missing HOME. Reads nothing else.
std::filesystem::path historyPathFrom(const char* xdgStateHome, const char* home);

// Appends entries to the history file, creating the file 0600 (and its missing folders 0700);
// a file that is there keeps its mode. Each entry goes out as one line in one write, so
// entries of programs appending at the same time never mix within a line.
// Nothing when it worked, else what went wrong, with the path and the system's text, for the
// caller to say.
std::optional<std::string> appendHistory(const std::filesystem::path& file, const std::vector<HistoryEntry>& entries);

enum class HistoryReadEnd {
  Read,
  NoFile,  // nothing has been written yet
  Failed,  // the file is there but could not be read: see detail
};

struct HistoryFile {
  HistoryReadEnd end = HistoryReadEnd::Read;
  std::string detail;
  std::vector<HistoryEntry> entries;  // in file order
  std::vector<int> badLines;          // lines (from 1) that are not an entry, an empty one too
};

// Reads the whole history. A line cut short (no line feed at the end) counts as bad.
HistoryFile readHistory(const std::filesystem::path& file);

}  // namespace netvell::commission
