#pragma once

#include <string>

#include "netcheck/network_check.h"

namespace netvell::frontend {

// The adapter column of a finding: the adapter's name, or "This computer" for the machine's.
std::string findingPlaceText(const netcheck::Finding& finding);

// What the summary and the probe's line say while their work runs.
std::string readingNetworkSettingsText();
std::string probingText(const std::string& adapter);

}  // namespace netvell::frontend
