#pragma once

#include <string>
#include <vector>

#include "assign/device_lookup.h"
#include "commission/device_field.h"

namespace netvell::frontend {

// Find… as both programs show it: one row per device that answered, its MAC-ID and the
// addresses it answered from, and the sentence below the list.
struct FoundRow {
  std::string mac;        // "00-20-4A-12-34-56"
  std::string addresses;  // "10.77.1.20 and 10.77.1.21"
};
std::vector<FoundRow> foundRows(const commission::Discovery& discovery);

// Before Find: "Choose the adapter of the device's segment and press Find.", or
// "Network-adapter not found!" when no adapter is offered.
std::string findPromptText(bool anyAdapter);
// After the query (asked as frontend::askingDevices says): how many answered and what to do,
// the answers not kept, or why the query could not be sent.
std::string findOutcomeText(const commission::Discovery& discovery);

// The main dialog's status line below its buttons: the lookup's warning when the MAC-ID
// answered from several addresses, and under it the verification's words; empty lines left out.
std::string severalAnswersWarning(const DeviceLookup& lookup);
std::string statusLineText(const std::string& warning, const std::string& verification);

}  // namespace netvell::frontend
