#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace netvell::commission {

// Who may change a file or a folder, as stat reports it.
struct PathStatus {
  mode_t mode = 0;  // the permission bits (the type is not looked at here)
  uid_t owner = 0;
  gid_t group = 0;
};

// The process's effective ids: whose history it writes.
struct Caller {
  uid_t user = 0;
  gid_t group = 0;
};

// The rules that keep another user from steering the history elsewhere (root following a
// user's link would append to any file). Each returns nothing when the path may hold or lead
// to the caller's history, else why not, as words that follow the path: "belongs to user
// 1000, …". Pure.

// A folder on the way to the history's own: root's or the caller's, and nobody else may add
// or remove names in it (writable by everyone, or by a group other than the caller's, only
// with the sticky bit).
std::optional<std::string> wayFolderProblem(const PathStatus& folder, const Caller& caller);
// The history's own folder: the caller's, and closed to others as a folder on the way.
std::optional<std::string> historyFolderProblem(const PathStatus& folder, const Caller& caller);
// The history file: the caller's.
std::optional<std::string> historyFileProblem(const PathStatus& file, const Caller& caller);

}  // namespace netvell::commission
