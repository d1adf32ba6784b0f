#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "commission/history.h"
#include "commission/history_store.h"

namespace netvell::commission {

// %LOCALAPPDATA%\Netvell\history.jsonl; empty when the system names no such folder
// (appending says so then).
std::filesystem::path historyPath();

// Reads the history file through a HistoryMerger, a piece at a time. Failed for a link or
// junction, for anything but a regular file, and for a file that cannot be read to its end.
HistoryFile readHistory(const std::filesystem::path& file);

// The history kept in the file at `file`, on Windows.
//
// Appending creates the file and its missing folders, which take the rights of the folder
// above: under %LOCALAPPDATA% those of the user's profile, closed to other users. Those rights
// stand in for the owner and mode checks of the Linux history (path_owner.h), which Windows
// has no counterpart of that this program could check better than the profile does. A link or
// junction as the file or as its own folder is refused, as Linux refuses symbolic links. Lines
// go out at the file's end (append access only); appenders take turns through LockFileEx on one
// byte far past any history's end, as a lock on the lines would stop readers too (Windows'
// locks are binding). A file that ends in a line cut short gets a line feed first. The lines
// are on the disk (FlushFileBuffers) when it returns; a problem carries the path and the
// system's text.
//
// checkWritable creates the missing folders and the file as appending does, checks them alike
// and opens it for appending, but writes nothing.
class WindowsHistoryFile final : public HistoryStore {
 public:
  explicit WindowsHistoryFile(std::filesystem::path file) : file_(std::move(file)) {}

  const std::filesystem::path& place() const override { return file_; }
  std::optional<std::string> checkWritable() const override;
  std::optional<std::string> appendLines(const std::vector<std::string>& lines) override;
  HistoryFile read() const override { return readHistory(file_); }

 private:
  std::filesystem::path file_;
};

}  // namespace netvell::commission
