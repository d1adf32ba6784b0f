#pragma once

#include <array>
#include <ostream>
#include <streambuf>

namespace netvell::cli {

// The program's standard output: a stream buffer over a descriptor that remembers the first
// write that failed and from then on drops what is written, so that a reader that went away
// (`netvell-cli plan run ... | head -3`) ends the output but never the command, which still
// writes every device and its history. With SIGPIPE ignored, the failure is EPIPE.
// Used by one thread.
class OutputBuffer final : public std::streambuf {
 public:
  explicit OutputBuffer(int fd);
  ~OutputBuffer() override;
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  // The errno of the first write that failed; 0 while every write went through.
  int failure() const { return failure_; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  void drain();

  int fd_;
  int failure_ = 0;
  std::array<char, 8192> buffer_{};
};

// The exit status once the output is written: a command that was done but whose output was
// cut (`writeError` is the failed write's errno, 0 for none) fails, after a line on `err`.
int statusAfterOutput(int status, int writeError, std::ostream& err);

}  // namespace netvell::cli
