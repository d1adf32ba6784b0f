#include "tools/cli/output_buffer.h"

#include <utility>

namespace netvell::cli {

OutputBuffer::OutputBuffer(OutputWriter write) : write_(std::move(write)) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

OutputBuffer::~OutputBuffer() { drain(); }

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
    // After a failure what follows is dropped; the stream stays usable, so the command goes on.
    const OutputWrite done = write_(next, static_cast<std::size_t>(pptr() - next));
    next += done.written;
    failure_ = done.error;
  }
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

}  // namespace netvell::cli
