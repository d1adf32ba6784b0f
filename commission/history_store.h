#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "commission/history.h"

namespace netvell::commission {

// Where the history's lines are kept: the engine appends to it and never learns how. The
// program's is the history file (LinuxHistoryFile); tests hold the lines in memory. Any
// thread may call; each call stands on its own.
class HistoryStore {
 public:
  virtual ~HistoryStore() = default;

  // The place as texts about the history name it: the file's path.
  virtual const std::filesystem::path& place() const = 0;

  // Whether appending could work, found out without keeping anything: nothing, or why not.
  virtual std::optional<std::string> checkWritable() const = 0;

  // Keeps `lines` (history lines without their line feeds) after those kept, each whole and
  // never mixed with another appender's, and durably: they survive a crash once it returns.
  // Nothing when it worked, else what went wrong, naming the place, for the caller to say.
  virtual std::optional<std::string> appendLines(const std::vector<std::string>& lines) = 0;

  // What is kept, merged as HistoryFile says.
  virtual HistoryFile read() const = 0;

  // The entries' lines, appended at once.
  std::optional<std::string> appendEntries(const std::vector<HistoryEntry>& entries);
  // The verifications' lines, appended at once.
  std::optional<std::string> appendVerifications(const std::vector<HistoryVerification>& verifications);
};

}  // namespace netvell::commission
