#pragma once

#include <string>
#include <vector>

namespace netvell::frontend {

// The device models as every model list shows them: sorted without regard to case, as the main
// window's list sorts them.
std::vector<std::string> modelsInListOrder();

}  // namespace netvell::frontend
