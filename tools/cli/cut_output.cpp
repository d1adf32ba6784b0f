/*
 * Turns a finished command's status into a failure when standard output was cut short, after
 * saying why on err.
 */
#include "tools/cli/cut_output.h"

#include "tools/cli/cli_arguments.h"

namespace netvell::cli {

int statusAfterCutOutput(int status, const std::string& reason, std::ostream& err) {
  err << "netvell-cli: the output was cut short: standard output could not be written (" << reason << ")\n"
      << std::flush;
  return status == kExitDone ? kExitFailed : status;
}

}  // namespace netvell::cli
