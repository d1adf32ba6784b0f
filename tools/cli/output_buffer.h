#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <streambuf>

namespace netvell::cli {

// What one write to the standard output did: the bytes it took, or the system's error code.
struct OutputWrite {
  std::size_t written = 0;
  std::uint32_t error = 0;
};

// One write of the system's own (a descriptor on Linux, a handle on Windows).
using OutputWriter = std::function<OutputWrite(const char* data, std::size_t size)>;

// The program's standard output: a stream buffer that remembers the first write that failed
// and from then on drops what is written, so that a reader that went away
// (`netvell-cli plan run ... | head -3`) ends the output but never the command, which still
// writes every device and its history. Used by one thread.
class OutputBuffer final : public std::streambuf {
 public:
  explicit OutputBuffer(OutputWriter write);
  ~OutputBuffer() override;
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  // The system's code of the first write that failed; 0 while every write went through.
  std::uint32_t failure() const { return failure_; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  void drain();

  OutputWriter write_;
  std::uint32_t failure_ = 0;
  std::array<char, 8192> buffer_{};
};

}  // namespace netvell::cli
