/*
 * Fixed status and column texts for the network check. A finding without an adapter is placed on
 * the machine itself.
 */
#include "frontend/check_network_texts.h"

namespace netvell::frontend {

using netcheck::Finding;

std::string findingPlaceText(const Finding& finding) { return finding.adapter.value_or("This computer"); }

std::string readingNetworkSettingsText() { return "Reading this computer's network settings…"; }

std::string probingText(const std::string& adapter) { return "Asking the devices on " + adapter + "…"; }

}  // namespace netvell::frontend
