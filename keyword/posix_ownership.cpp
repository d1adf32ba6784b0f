/*
 * Turns the owner and mode bits of a file and its folder into reasons, each empty when there is
 * none. Only root may own them, with no group or other write bit, and users need a file readable
 * by others in a folder others can search.
 */
#include "keyword/posix_ownership.h"

#include <sys/stat.h>

namespace netvell {

namespace {

// Empty when `what` (the file or its folder) can be changed by root alone.
std::string writableByOthers(const Ownership& ownership, const std::string& what) {
  if (ownership.owner != 0) {
    return what + " belongs to user " + std::to_string(ownership.owner) + ", not root";
  }
  if ((ownership.mode & (S_IWGRP | S_IWOTH)) != 0) {
    return what + " is writable by " +
           ((ownership.mode & S_IWOTH) != 0 ? std::string("everyone") : std::string("its group"));
  }
  return {};
}

std::string modeText(mode_t mode) {
  std::string text = "0";
  // Three octal digits from the permission bits, dropping the type bits: mode 0100644 gives
  // "0644".
  for (int shift = 6; shift >= 0; shift -= 3) text += static_cast<char>('0' + ((mode >> shift) & 7));
  return text;
}

}  // namespace

std::string writableByOthers(const Ownership& file, const Ownership& folder) {
  std::string problem = writableByOthers(file, "the file");
  // The file is checked first, so its problem is reported rather than the folder's.
  if (problem.empty()) problem = writableByOthers(folder, "its folder");
  return problem;
}

std::string unreadableByUsers(const Ownership& file, const Ownership& folder) {
  if ((file.mode & S_IROTH) == 0) return "the file cannot be read by other users (mode " + modeText(file.mode) + ")";
  if ((folder.mode & S_IXOTH) == 0) {
    return "its folder cannot be searched by other users (mode " + modeText(folder.mode) + ")";
  }
  return {};
}

}  // namespace netvell
