#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>

#include "link/configuration.h"

namespace netvell {

// Read with read(2) rather than a file stream: a stream's locale set-up alone would map more
// than half a megabyte of the C++ library into the program at start.
std::optional<std::string> readConfigurationFile(const char* path) {
  // Non-blocking: opening a named pipe waits for a writer otherwise. Reads of a regular file
  // are not affected.
  const int file = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (file < 0) {
    return std::nullopt;
  }
  struct stat status {};
  // Linux opens a folder for reading; like the original platform, take that as unopenable,
  // and so anything else that is not a plain file of a sensible size.
  if (::fstat(file, &status) != 0 || !S_ISREG(status.st_mode) ||
      static_cast<std::uintmax_t>(status.st_size) > kLargestConfigurationFile) {
    ::close(file);
    return std::nullopt;
  }
  std::string text;
  std::array<char, 4096> buffer{};
  for (;;) {
    const ssize_t got = ::read(file, buffer.data(), buffer.size());
    if (got > 0) {
      text.append(buffer.data(), static_cast<std::size_t>(got));
      // A file that grew past the cap since it was looked at.
      if (text.size() > kLargestConfigurationFile) {
        ::close(file);
        return std::nullopt;
      }
    } else if (got == 0) {
      break;
    } else if (errno != EINTR) {
      text = std::string(wholeLines(text));
      break;
    }
  }
  ::close(file);
  return text;
}

}  // namespace netvell
