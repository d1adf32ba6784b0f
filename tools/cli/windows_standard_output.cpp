/*
 * Gives the Windows side of standard output: a writer that sends bytes to a handle and reports the
 * count and the system's code, and the exit status reached once output is done.
 */
#include "tools/cli/windows_standard_output.h"

#include <string>

#include "link/net/windows_error_text.h"
#include "tools/cli/cut_output.h"

namespace netvell::cli {

OutputWriter handleWriter(HANDLE output) {
  return [output](const char* data, std::size_t size) {
    DWORD written = 0;
    if (::WriteFile(output, data, static_cast<DWORD>(size), &written, nullptr) == 0) {
      return OutputWrite{written, static_cast<std::uint32_t>(::GetLastError())};
    }
    // A short nonzero write reports code 0 with its count, while success with zero bytes reports
    // ERROR_WRITE_FAULT.
    return OutputWrite{written, written == 0 ? static_cast<std::uint32_t>(ERROR_WRITE_FAULT) : 0};
  };
}

int statusAfterOutput(int status, std::uint32_t writeError, std::ostream& err) {
  if (writeError == 0) return status;
  // A closed pipe gets the shared reader-closed text. Other codes get the system's description, or
  // "error N" when there is none.
  const std::string reason = writeError == ERROR_NO_DATA || writeError == ERROR_BROKEN_PIPE
                                 ? kReaderClosedText
                                 : WindowsErrorText().describe(writeError).value_or(
                                       "error " + std::to_string(writeError));
  return statusAfterCutOutput(status, reason, err);
}

}  // namespace netvell::cli
