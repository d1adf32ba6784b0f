#pragma once

#include <string>
#include <vector>

namespace netvell::frontend {

// The device models in the order the device list shows them: the records' table sorted
// without regard to case, models that compare equal in the table's order.
std::vector<std::string> deviceListOrder();

}  // namespace netvell::frontend
