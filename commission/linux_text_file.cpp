/*
 * Reads a whole file into memory up to a size cap. A folder, a file over the cap or a system error
 * is reported as the outcome, and an errno can be turned into text.
 */
#include "commission/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "link/net/errno_text.h"

namespace netvell::commission {

namespace {

constexpr std::size_t kReadSize = 64 * 1024;

// Closes the descriptor when it leaves scope, so every early return in readTextFile releases it.
// Copying is deleted so that it is closed only once.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

TextFile ended(FileRead outcome, std::size_t largest, int error = 0) {
  TextFile file;
  file.outcome = outcome;
  file.error = error;
  file.largest = largest;
  return file;
}

}  // namespace

TextFile readTextFile(const std::string& path, std::size_t largest) {
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) return ended(FileRead::Failed, largest, errno);
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) return ended(FileRead::Failed, largest, errno);
  if (S_ISDIR(status.st_mode)) return ended(FileRead::Folder, largest);
  const bool regular = S_ISREG(status.st_mode);
  // A regular file's size is known up front, so one over the cap is refused before any read; pipes
  // and devices are read until the cap.
  if (regular && static_cast<std::uintmax_t>(status.st_size) > largest) return ended(FileRead::TooLarge, largest);

  TextFile file = ended(FileRead::Read, largest);
  if (regular) file.text.reserve(static_cast<std::size_t>(status.st_size));
  // One byte past the cap is enough to know the file is too large.
  while (file.text.size() <= largest) {
    const std::size_t had = file.text.size();
    // Asks for at most one byte past the cap: with largest 10, reading stops at 11 bytes and the
    // loop ends in TooLarge.
    const std::size_t wanted = std::min(kReadSize, largest + 1 - had);
    file.text.resize(had + wanted);
    const ssize_t got = ::read(fd.get(), file.text.data() + had, wanted);
    if (got < 0 && errno == EINTR) {
      // The buffer shrinks back to what was read before the interrupted call, so no unfilled bytes
      // are kept.
      file.text.resize(had);
      continue;
    }
    if (got < 0) return ended(FileRead::Failed, largest, errno);
    file.text.resize(had + static_cast<std::size_t>(got));
    if (got == 0) return file;
  }
  return ended(FileRead::TooLarge, largest);
}

std::string fileErrorText(int error) {
  return ErrnoText().describe(static_cast<std::uint32_t>(error)).value_or("error " + std::to_string(error));
}

}  // namespace netvell::commission
