#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "commission/history.h"
#include "commission/history_store.h"

namespace netvell::commission {

// $XDG_STATE_HOME/netvell/history.jsonl, else ~/.local/state/netvell/history.jsonl, where ~ is
// $HOME, else the home folder of the real user's account. XDG_STATE_HOME counts only when it
// is an absolute path. Empty when no folder is known at all (appending says so then).
std::filesystem::path historyPath();
// The same from the two variables as given (nullptr for one that is not set), with the
// account's home folder in place of a missing HOME. Reads nothing else.
std::filesystem::path historyPathFrom(const char* xdgStateHome, const char* home);

// Reads the history file through a HistoryMerger, a piece at a time. Failed for a symbolic
// link, for anything but a regular file, for a file of another user's, and for a file that
// cannot be read to its end.
HistoryFile readHistory(const std::filesystem::path& file);

// The history kept in the file at `file`.
//
// Appending creates the file 0600 (and its missing folders 0700); a file that is there keeps its
// mode. Only the caller's own regular file is written, never through a symbolic link, in a
// folder of the caller's that is no link; every folder above it (as named, and where links
// lead) must be root's or the caller's and closed to other users (see path_owner.h).
// Otherwise nothing is written, and the problem names the path and why. Each line goes out in
// one write, so lines of programs appending at the same time never mix. A file that ends in a
// line cut short (a write that failed half-way) gets a line feed first, so the new lines stay
// whole. The lines are on the disk (fdatasync) when it returns; a problem carries the path and
// the system's text.
//
// checkWritable creates the missing folders and the file as appending does, checks them alike
// and opens it for appending, but writes nothing: for a command to find out before it sends.
class LinuxHistoryFile final : public HistoryStore {
 public:
  explicit LinuxHistoryFile(std::filesystem::path file) : file_(std::move(file)) {}

  const std::filesystem::path& place() const override { return file_; }
  std::optional<std::string> checkWritable() const override;
  std::optional<std::string> appendLines(const std::vector<std::string>& lines) override;
  HistoryFile read() const override { return readHistory(file_); }

 private:
  std::filesystem::path file_;
};

}  // namespace netvell::commission
