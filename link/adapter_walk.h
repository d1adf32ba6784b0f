#pragma once

#include <string>

#include "link/net/interface_tables.h"

namespace netvell {

// The diagnostic walk of one listed adapter: its property lines in their fixed order,
// closed by an empty line. Numbers are written as the classic listing wrote them (signed
// where it used %ld/%d, unsigned where it used %u/%lu, zone indices in lower-case hex).
std::string adapterWalkText(const AdapterAddresses& listed);

}  // namespace netvell
