#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace netvell::testing {

// A folder of the test's own under the system's temporary folder, removed with everything
// in it when the test ends.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "netvell-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string path(const std::string& relative) const { return path_ + "/" + relative; }

  void write(const std::string& relative, const std::string& text) const {
    std::filesystem::create_directories(std::filesystem::path(path(relative)).parent_path());
    std::ofstream(path(relative), std::ios::binary) << text;
  }
  std::string read(const std::string& relative) const {
    std::ifstream file(path(relative), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }

 private:
  std::string path_;
};

// The read end of a pipe that holds `text` and then ends.
inline int pipeHolding(const std::string& text) {
  int ends[2];
  if (::pipe(ends) != 0) return -1;
  [[maybe_unused]] const ssize_t written = ::write(ends[1], text.data(), text.size());
  ::close(ends[1]);
  return ends[0];
}

// A file of `size` bytes that takes no room: a hole from start to end.
inline bool makeSparseFile(const std::string& path, off_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool sized = ::ftruncate(fd, size) == 0;
  return ::close(fd) == 0 && sized;
}

// Runs `read` while a named pipe without a writer stands at `path`. A reader that waits for a
// writer would hang the test; should `read` wait, a writer comes after ten seconds and leaves
// at once, so that `read` ends with nothing and the test fails instead.
template <typename Read>
auto readWithoutWriter(const std::string& path, Read read) {
  if (::mkfifo(path.c_str(), 0644) != 0) ADD_FAILURE() << "no named pipe at " << path;
  auto reading = std::async(std::launch::async, read);
  if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << "the read waited for a writer";
    const int writer = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (writer >= 0) ::close(writer);
  }
  return reading.get();
}

}  // namespace netvell::testing
