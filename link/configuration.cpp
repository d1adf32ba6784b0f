#include "link/configuration.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>

namespace netvell {

namespace {

std::string withoutBlanksAndTabs(std::string_view text) {
  std::string line(text);
  std::erase_if(line, [](char c) { return c == ' ' || c == '\t'; });
  return line;
}

}  // namespace

std::map<std::string, std::string> parseConfiguration(std::string_view text) {
  std::map<std::string, std::string> settings;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const bool lineFeed = end != std::string_view::npos;
    std::string_view line = text.substr(0, end);
    text.remove_prefix(lineFeed ? end + 1 : text.size());
    // Only a carriage return before a line feed ends the line; a last line without a line
    // feed keeps its carriage return in the value.
    if (lineFeed && !line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    const std::string squeezed = withoutBlanksAndTabs(line);
    const auto separator = squeezed.find(';');
    if (separator == std::string::npos) {
      settings.try_emplace(squeezed, squeezed);
    } else {
      settings.try_emplace(squeezed.substr(0, separator), squeezed.substr(separator + 1));
    }
  }
  return settings;
}

std::string_view wholeLines(std::string_view text) {
  const std::size_t last = text.rfind('\n');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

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
