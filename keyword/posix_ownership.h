#pragma once

#include <sys/types.h>

#include <string>

namespace netvell {

// Who owns a file or folder and its permission bits, as the file system reports them.
struct Ownership {
  uid_t owner = 0;
  mode_t mode = 0;
};

// Empty when only root can change the file, else why not: the file and its folder must both
// belong to root and be writable by nobody else. Pure.
std::string writableByOthers(const Ownership& file, const Ownership& folder);

// Empty when every user can read the file, as its folder is searchable and the file readable
// by all; else why not. Root reads it whatever its mode, users do not. Pure.
std::string unreadableByUsers(const Ownership& file, const Ownership& folder);

}  // namespace netvell
