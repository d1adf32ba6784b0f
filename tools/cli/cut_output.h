#pragma once

#include <ostream>
#include <string>

namespace netvell::cli {

// The reason when a pipe's reader went away (`netvell-cli plan run ... | head -3`).
inline constexpr const char* kReaderClosedText = "its reader closed it before the end";

// The exit status of a command whose standard output was cut short, for `reason` (the
// system's words, or "its reader closed it before the end"): a command that was done fails,
// after a line on `err`; another keeps its status.
int statusAfterCutOutput(int status, const std::string& reason, std::ostream& err);

}  // namespace netvell::cli
