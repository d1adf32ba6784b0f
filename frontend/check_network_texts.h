#pragma once

#include <string>
#include <vector>

#include "netcheck/network_check.h"

namespace netvell::frontend {

// What Help > Check network… says beside its findings, the same on every system.

// "Worst: warning (1 problem, 2 warnings, 6 ok).": the gravest first, each severity counted.
std::string findingsSummaryText(const std::vector<netcheck::Finding>& findings);

// The adapter column of a finding: the adapter's name, or "This computer" for the machine's.
std::string findingPlaceText(const netcheck::Finding& finding);

}  // namespace netvell::frontend
