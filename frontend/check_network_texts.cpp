#include "frontend/check_network_texts.h"

namespace netvell::frontend {

using netcheck::Finding;

std::string findingPlaceText(const Finding& finding) { return finding.adapter.value_or("This computer"); }

}  // namespace netvell::frontend
