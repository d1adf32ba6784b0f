/*
 * Buffers output for a descriptor in an 8192-byte array and writes it out when full, on sync and
 * on destruction. After the first failed write, every later byte is dropped, and statusAfterOutput
 * turns that failure into an exit status.
 */
#include "tools/cli/linux_output_buffer.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "link/net/errno_text.h"
#include "tools/cli/cut_output.h"

namespace netvell::cli {

OutputBuffer::OutputBuffer(int fd) : fd_(fd) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

OutputBuffer::~OutputBuffer() { drain(); }

// drain resets the buffer even after a failure, so there is always room for the character that
// overflowed.
OutputBuffer::int_type OutputBuffer::overflow(int_type c) {
  drain();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int OutputBuffer::sync() {
  drain();
  return 0;
}

void OutputBuffer::drain() {
  const char* next = pbase();
  while (failure_ == 0 && next < pptr()) {
    const ssize_t written = ::write(fd_, next, static_cast<std::size_t>(pptr() - next));
    if (written > 0) {
      next += written;
    } else if (written == 0 || errno != EINTR) {
      // What follows is dropped; the stream stays usable, so the command goes on.
      failure_ = written == 0 ? EIO : errno;
    }
  }
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

int statusAfterOutput(int status, int writeError, std::ostream& err) {
  if (writeError == 0) return status;
  const std::string reason = writeError == EPIPE
                                 ? kReaderClosedText
                                 : ErrnoText().describe(static_cast<std::uint32_t>(writeError))
                                       .value_or("error " + std::to_string(writeError));
  return statusAfterCutOutput(status, reason, err);
}

}  // namespace netvell::cli
