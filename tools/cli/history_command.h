#pragma once

#include <ostream>

#include "commission/history_store.h"
#include "tools/cli/cli_arguments.h"

namespace netvell::cli {

// `netvell-cli history`: the history's entries, all or one device's; the exit status.
int runHistory(const HistoryRequest& request, commission::HistoryStore& store, std::ostream& out, std::ostream& err);

}  // namespace netvell::cli
