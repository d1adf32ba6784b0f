#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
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

// Where Fill starts on an adapter (`adapter`: its address, mask and gateway): the presets of
// Netvell.config when their address lies in the adapter's subnet and a device can hold them;
// else the adapter's subnet from its first host address, with the adapter's mask and its
// gateway where that lies in the subnet (none otherwise). An adapter whose mask no device can
// have gives an empty first address, which Fill refuses.
DeviceAddresses fillStart(const DeviceAddresses& adapter, const std::optional<DeviceAddresses>& presets);

// The presets NEWIP, NEWnetmask and NEWgateway of a configuration text (Netvell.config), when
// the address and the mask read as dotted addresses; a gateway that does not reads as none.
std::optional<DeviceAddresses> configuredPresets(std::string_view configurationText);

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
