#pragma once

#include <windows.h>

#include <cstdint>
#include <ostream>

#include "tools/cli/output_buffer.h"

namespace netvell::cli {

// Writes to the standard output handle `output`. Windows raises no signal when the reader went
// away: the write fails with ERROR_NO_DATA or ERROR_BROKEN_PIPE. The bytes go out as they
// are, UTF-8 with LF line ends; the console shows them so once its output code page is UTF-8.
OutputWriter handleWriter(HANDLE output);

// The exit status once the output is written: a command that was done but whose output was
// cut (`writeError` is the failed write's code, 0 for none) fails, after a line on `err`.
int statusAfterOutput(int status, std::uint32_t writeError, std::ostream& err);

}  // namespace netvell::cli
