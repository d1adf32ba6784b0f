#pragma once

#include <cstdint>
#include <ostream>

#include "tools/cli/output_buffer.h"

namespace netvell::cli {

// Writes to descriptor `fd`, again after EINTR. With SIGPIPE ignored, a reader that went away
// is EPIPE.
OutputWriter descriptorWriter(int fd);

// The exit status once the output is written: a command that was done but whose output was
// cut (`writeError` is the failed write's errno, 0 for none) fails, after a line on `err`.
int statusAfterOutput(int status, std::uint32_t writeError, std::ostream& err);

}  // namespace netvell::cli
