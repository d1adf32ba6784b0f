#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "assign/address_rules.h"
#include "commission/address_range.h"
#include "commission/plan.h"

namespace netvell::frontend {

// Filling rows with addresses (the window's Fill addresses, `plan make`): the form's first
// address, mask and gateway, what counts as taken, and what the range found comes to.

// What a form that asks for a range of addresses from its first says before anything is
// probed or sent: the sentence of the first rule it breaks (brokenRangeRules); nothing when
// it may go.
std::optional<std::string> fillFormProblem(const DeviceAddresses& start);

// In use already: the gateway, this computer's address (dotted; passed over when it is none),
// and every address a device answered from.
std::set<std::uint32_t> takenAddresses(std::uint32_t gateway, const std::string& ownAddress,
                                       const std::vector<std::uint32_t>& answered);

// The addresses of a range, dotted, when it holds as many as were asked for; nothing when the
// subnet ended first (or the mask allows none): then nothing is filled.
std::optional<std::vector<std::string>> filledAddresses(const commission::AddressRange& range);

// The plan of `plan make`: one row per device in the order given, each with its address of
// `addresses`, `model`, the mask and the gateway as given, lines counted from 2 as in a file
// under its header; checked by the plan's rules.
commission::ParsedPlan madePlan(const std::vector<MacId>& devices, const std::vector<std::uint32_t>& addresses,
                                const std::string& model, const std::string& mask, const std::string& gateway);

}  // namespace netvell::frontend
