#pragma once

#include <windows.h>

#include <array>
#include <ostream>
#include <streambuf>

namespace netvell::cli {

// The program's standard output on Windows: a stream buffer over the standard output handle
// that remembers the first write that failed and from then on drops what is written, so that
// a reader that went away ends the output but never the command, as on Linux
// (linux_output_buffer.h). Windows raises no signal there: the write fails with
// ERROR_NO_DATA or ERROR_BROKEN_PIPE. The bytes go out as they are, UTF-8 with LF line ends;
// the console shows them so once its output code page is UTF-8. Used by one thread.
class OutputBuffer final : public std::streambuf {
 public:
  explicit OutputBuffer(HANDLE output);
  ~OutputBuffer() override;
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  // The system's code of the first write that failed; 0 while every write went through.
  DWORD failure() const { return failure_; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  void drain();

  HANDLE output_;
  DWORD failure_ = 0;
  std::array<char, 8192> buffer_{};
};

// The exit status once the output is written: a command that was done but whose output was
// cut (`writeError` is the failed write's code, 0 for none) fails, after a line on `err`.
int statusAfterOutput(int status, DWORD writeError, std::ostream& err);

}  // namespace netvell::cli
