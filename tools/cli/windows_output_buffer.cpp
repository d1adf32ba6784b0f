/*
 * Characters collect in the 8192-byte array. drain() writes them to the handle when the array
 * fills, on flush and on destruction. statusAfterOutput turns a recorded failure into a failing
 * exit status.
 */
#include "tools/cli/windows_output_buffer.h"

#include <string>

#include "link/net/windows_error_text.h"
#include "tools/cli/cut_output.h"

namespace netvell::cli {

OutputBuffer::OutputBuffer(HANDLE output) : output_(output) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

OutputBuffer::~OutputBuffer() { drain(); }

OutputBuffer::int_type OutputBuffer::overflow(int_type c) {
  // Draining first empties the array, so the character that did not fit has room at its start.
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
  // Partial writes loop until all is written. Once a failure is recorded, the remaining bytes are
  // skipped.
  while (failure_ == 0 && next < pptr()) {
    DWORD written = 0;
    if (::WriteFile(output_, next, static_cast<DWORD>(pptr() - next), &written, nullptr) == 0) {
      // What follows is dropped; the stream stays usable, so the command goes on.
      failure_ = ::GetLastError();
    } else if (written == 0) {
      // A write that reports success but moves no bytes would loop forever, so it counts as a
      // failure.
      failure_ = ERROR_WRITE_FAULT;
    }
    next += written;
  }
  // Resetting the put area discards whatever was written or dropped.
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

int statusAfterOutput(int status, DWORD writeError, std::ostream& err) {
  if (writeError == 0) return status;
  const std::string reason = writeError == ERROR_NO_DATA || writeError == ERROR_BROKEN_PIPE
                                 ? kReaderClosedText
                                 : WindowsErrorText().describe(writeError).value_or("error " + std::to_string(writeError));
  return statusAfterCutOutput(status, reason, err);
}

}  // namespace netvell::cli
