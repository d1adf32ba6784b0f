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

std::string historyLine(const HistoryEntry& entry);  // one line of JSON, no line feed
// nullopt for a line that is not a history entry; never throws.
std::optional<HistoryEntry> parseHistoryLine(std::string_view line);

// $XDG_STATE_HOME/netvell/history.jsonl, else ~/.local/state/netvell/history.jsonl.
std::filesystem::path historyPath();

// Appends entries to the history file, creating the file 0600 (and its folders 0700).
// Nothing when it worked, else what went wrong, for the caller to say.
std::optional<std::string> appendHistory(const std::filesystem::path& file, const std::vector<HistoryEntry>& entries);

}  // namespace netvell::commission
