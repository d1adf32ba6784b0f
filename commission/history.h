#pragma once

#include <cstddef>
#include <filesystem>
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

// $XDG_STATE_HOME/netvell/history.jsonl, else ~/.local/state/netvell/history.jsonl, where ~ is
// $HOME, else the home folder of the real user's account. XDG_STATE_HOME counts only when it
// is an absolute path. Empty when no folder is known at all (appendHistory says so then).
std::filesystem::path historyPath();
// The same from the two variables as given (nullptr for one that is not set), with the
// account's home folder in place of a missing HOME. Reads nothing else.
std::filesystem::path historyPathFrom(const char* xdgStateHome, const char* home);

// Appends entries to the history file, creating the file 0600 (and its missing folders 0700);
// a file that is there keeps its mode. Only the caller's own regular file is written, never
// through a symbolic link, in a folder of the caller's that is no link; every folder above it
// (as named, and where links lead) must be root's or the caller's and closed to other users
// (see path_owner.h). Otherwise nothing is written, and the problem names the path and why. Each entry goes out as one line in one write, so
// entries of programs appending at the same time never mix within a line. A file that ends
// in a line cut short (a write that failed half-way) gets a line feed first, so the new
// lines stay whole. The lines are on the disk (fdatasync) when it returns.
// Nothing when it worked, else what went wrong, with the path and the system's text, for the
// caller to say.
std::optional<std::string> appendHistory(const std::filesystem::path& file, const std::vector<HistoryEntry>& entries);
// The same for verification lines.
std::optional<std::string> appendVerifications(const std::filesystem::path& file,
                                               const std::vector<HistoryVerification>& verifications);

// Whether appending could work: creates the missing folders and the file as appending does,
// checks them alike and opens it for appending, but writes nothing. For a command to find out
// before it sends.
std::optional<std::string> checkHistoryWritable(const std::filesystem::path& file);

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

// Reads the history file through a HistoryMerger, a piece at a time. Failed for a symbolic
// link, for anything but a regular file, for a file of another user's, and for a file that
// cannot be read to its end.
HistoryFile readHistory(const std::filesystem::path& file);

}  // namespace netvell::commission
