/*
 * Supplies a writer for a descriptor and maps a failed write's errno to the exit status.
 */
#include "tools/cli/linux_standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "link/net/errno_text.h"
#include "tools/cli/cut_output.h"

namespace netvell::cli {

OutputWriter descriptorWriter(int fd) {
  return [fd](const char* data, std::size_t size) {
    for (;;) {
      const ssize_t written = ::write(fd, data, size);
      // Each call makes one successful write at most and returns the count actually written; a
      // write of zero bytes is reported as EIO.
      if (written > 0) return OutputWrite{static_cast<std::size_t>(written), 0};
      if (written == 0) return OutputWrite{0, EIO};
      if (errno != EINTR) return OutputWrite{0, static_cast<std::uint32_t>(errno)};
    }
  };
}

int statusAfterOutput(int status, std::uint32_t writeError, std::ostream& err) {
  if (writeError == 0) return status;
  // EPIPE gets its own wording; another errno uses the system's text, or "error N" when there is
  // none.
  const std::string reason = writeError == EPIPE ? kReaderClosedText
                                                 : ErrnoText().describe(writeError).value_or(
                                                       "error " + std::to_string(writeError));
  return statusAfterCutOutput(status, reason, err);
}

}  // namespace netvell::cli
