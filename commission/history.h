#pragma once

#include <filesystem>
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

struct HistoryFile {
  HistoryReadEnd end = HistoryReadEnd::Read;
  std::string detail;
  // One per device and run, in the order of their first lines, each with the latest
  // verification of its run; lines without a run id stand alone.
  std::vector<HistoryEntry> entries;
  std::vector<int> badLines;         // lines (from 1) that are neither, an empty one too
  std::vector<int> unmatchedLines;   // verification lines with no entry of their device and run before them
};

// The history in `text`, merged as HistoryFile says. A line cut short (no line feed at the
// end) counts as bad. Pure.
HistoryFile historyFromText(std::string_view text);

// Reads the whole history file: historyFromText of its content. Failed for a symbolic link,
// for anything but a regular file, and for a file of another user's.
HistoryFile readHistory(const std::filesystem::path& file);

}  // namespace netvell::commission
