#pragma once

#include <vector>

#include "frontend/commission_segment.h"
#include "link/net/interface_tables.h"

namespace netvell {

// The adapters the adapter choice would offer (those that carry the query), with the friendly
// name of the address listing; an adapter without one cannot be chosen by name and is left
// out. Empty when the tables cannot be listed.
std::vector<AdapterChoice> offeredAdapters(InterfaceTables& tables);

}  // namespace netvell
