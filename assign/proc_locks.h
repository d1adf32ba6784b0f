#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Readers of the kernel's texts that tell who holds a lock. Pure: no file is touched here.
namespace netvell {

// A file as /proc/locks names it: its file system's device numbers and its inode.
struct LockedFile {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint64_t inode = 0;
};

// The process of one line of /proc/locks ("3: FLOCK  ADVISORY  WRITE 4242 00:1a:812 0 EOF"),
// when the line is a flock(2) lock held (not waited for) on `file`. None for anything else,
// and for a process this PID namespace cannot see (the kernel shows it as 0).
std::optional<int> flockHolderOf(std::string_view line, const LockedFile& file);

// The real uid on the "Uid:" line of /proc/PID/status; none when the line is missing or malformed.
std::optional<std::uint32_t> realUidOf(std::string_view status);

}  // namespace netvell
