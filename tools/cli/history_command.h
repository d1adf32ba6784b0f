#pragma once

#include <ostream>

#include "tools/cli/cli_arguments.h"

namespace netvell::cli {

// `netvell-cli history`: the history file's entries, all or one device's; the exit status.
int runHistory(const HistoryRequest& request, std::ostream& out, std::ostream& err);

}  // namespace netvell::cli
