#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace netvell::commission {

// One assignment as the history keeps it: one JSON object per line of history.jsonl.
struct HistoryEntry {
  std::string time;            // UTC, ISO 8601: 2026-12-17T08:30:00Z
  std::string run;             // the run's id, shared by its devices; empty on lines older than run ids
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
  // "pending" while a verification is to follow, then what it found: "confirmed",
  // "still-at-old-address", "not-seen"; "off" when the device was not looked for.
  std::string verification;
};

// How a verification ended for one device of a run: a line of its own, appended after the
// device's entry, which it completes when the history is read.
struct HistoryVerification {
  std::string time;
  std::string run;
  std::string mac;
  std::string verification;
};

using HistoryLine = std::variant<HistoryEntry, HistoryVerification>;

// One line of JSON, no line feed; keys as the fields are named, but "adapter" for
// adapterName. Bytes that are not UTF-8 are written as U+FFFD. Never throws.
std::string historyLine(const HistoryEntry& entry);
// The same for a verification: {"event":"verification","time":…,"run":…,"mac":…,
// "verification":…}. Readers older than run ids report it as a line that is no entry.
std::string historyLine(const HistoryVerification& verification);
// nullopt for a line that is neither. An entry has every key of its fields with a text (but
// "run", which older lines lack), foundAt a text or null, and no "event"; a verification has
// "event":"verification" and its four keys with texts. Keys beyond those are let through.
// Never throws.
std::optional<HistoryLine> parseHistoryLine(std::string_view line);

enum class HistoryReadEnd {
  Read,
  NoFile,  // nothing has been written yet
  Failed,  // the file is there but could not be read: see detail
};

// Line numbers (from 1) of one kind: the first few, and how many there are in all, so that
// a history of millions of bad lines costs no more than one of ten.
struct HistoryLineNumbers {
  static constexpr std::size_t kNamed = 10;
  std::vector<std::size_t> first;  // at most kNamed, in order
  std::size_t count = 0;
  void add(std::size_t line);
  bool empty() const { return count == 0; }
};

struct HistoryFile {
  HistoryReadEnd end = HistoryReadEnd::Read;
  std::string detail;
  // One per device and run, in the order of their first lines, each with the latest
  // verification of its run; lines without a run id stand alone.
  std::vector<HistoryEntry> entries;
  HistoryLineNumbers badLines;        // lines that are neither, an empty one and an overlong one too
  HistoryLineNumbers unmatchedLines;  // verification lines with no entry of their device and run before them
};

// The longest line a history is read with, far beyond any line the writers make: a longer one
// is a bad line, passed over without being held.
inline constexpr std::size_t kLongestHistoryLine = 65536;

// Merges a history as HistoryFile says, from its bytes in pieces of any size: holds one line
// at a time besides what it merged, never the whole text. A line cut short (no line feed at
// the end) counts as bad. Pure.
class HistoryMerger {
 public:
  void add(std::string_view bytes);
  HistoryFile finish() &&;

 private:
  void takeLine(std::string_view text);

  HistoryFile history_;
  std::map<std::string, std::size_t> devices_;  // device of a run -> its entry
  std::string partial_;   // the line so far, while its line feed has not come
  bool overlong_ = false;  // the line so far is past kLongestHistoryLine; its bytes are dropped
  std::size_t number_ = 0;  // lines ended so far
};

// The history in `text`: a HistoryMerger given all of it. Pure.
HistoryFile historyFromText(std::string_view text);

}  // namespace netvell::commission
