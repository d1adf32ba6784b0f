/*
 * Turns a path's stat owner and mode into the reason it may not hold the caller's history, or
 * nothing. The public checks chain two helpers: an owner test first, then for folders a
 * write-permission test, returning only the first problem found.
 */
#include "commission/path_owner.h"

#include <sys/stat.h>

namespace netvell::commission {

namespace {

std::string userText(uid_t user) { return "user " + std::to_string(user); }

std::string callerText(const Caller& caller) { return userText(caller.user) + " (who runs this program)"; }

std::optional<std::string> notTheCallers(const PathStatus& path, const Caller& caller) {
  if (path.owner == caller.user) return std::nullopt;
  return "belongs to " + userText(path.owner) + ", not to " + callerText(caller);
}

std::optional<std::string> openToOthers(const PathStatus& folder, const Caller& caller) {
  // With the sticky bit set, any write bits pass.
  if ((folder.mode & S_ISVTX) != 0) return std::nullopt;
  if ((folder.mode & S_IWOTH) != 0) return std::string("is writable by everyone and has no sticky bit");
  // Group write counts only when the folder's group differs from the caller's effective group.
  if ((folder.mode & S_IWGRP) != 0 && folder.group != caller.group) {
    return "is writable by group " + std::to_string(folder.group) + " and has no sticky bit";
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> wayFolderProblem(const PathStatus& folder, const Caller& caller) {
  // Owner 0 (root) or the caller passes; any other owner fails before the mode is looked at.
  if (folder.owner != 0 && folder.owner != caller.user) {
    return "belongs to " + userText(folder.owner) + ", neither to root nor to " + callerText(caller);
  }
  return openToOthers(folder, caller);
}

std::optional<std::string> historyFolderProblem(const PathStatus& folder, const Caller& caller) {
  if (auto problem = notTheCallers(folder, caller)) return problem;
  return openToOthers(folder, caller);
}

std::optional<std::string> historyFileProblem(const PathStatus& file, const Caller& caller) {
  return notTheCallers(file, caller);
}

}  // namespace netvell::commission
