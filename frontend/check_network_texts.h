#pragma once

#include <string>

#include "netcheck/network_check.h"

namespace netvell::frontend {

// The adapter column of a finding: the adapter's name, or "This computer" for the machine's.
std::string findingPlaceText(const netcheck::Finding& finding);

}  // namespace netvell::frontend
