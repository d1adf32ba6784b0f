/*
 * Works out Fill's starting address, mask and gateway, reads the presets from a configuration
 * text, and gathers the addresses already in use. It also turns a range that was found into dotted
 * texts, or a list of devices into a checked plan. fillStart prefers the presets and otherwise
 * derives the start from the adapter's own subnet. filledAddresses gives back nothing unless the
 * whole range was found, so a short range fills no row.
 */
#include "frontend/fill.h"

#include "link/configuration.h"
#include "link/mac_text.h"

namespace netvell::frontend {

std::optional<std::string> fillFormProblem(const DeviceAddresses& start) {
  // Only the first broken rule is worded, so the form names one problem at a time.
  const std::vector<BrokenRule> broken = brokenRangeRules(start);
  if (broken.empty()) return std::nullopt;
  return brokenRuleText(broken.front(), start);
}

DeviceAddresses fillStart(const DeviceAddresses& adapter, const std::optional<DeviceAddresses>& presets) {
  if (presets && sameSubnet(presets->ip, adapter.ip, adapter.mask) && brokenRangeRules(*presets).empty()) {
    return *presets;
  }
  // Address 0 is the empty first address that Fill refuses, so an unusable adapter mask never
  // starts a range.
  if (!usableMaskPrefix(adapter.mask)) return {0, 0xFFFFFF00u, 0};
  const std::uint32_t network = networkAddress(adapter.ip, adapter.mask);
  // A gateway of 0 counts as none even when gatewayRule raises nothing.
  const bool gatewayFits = !gatewayRule(adapter.gateway, adapter.ip, adapter.mask) && adapter.gateway != 0;
  return {network + 1, adapter.mask, gatewayFits ? adapter.gateway : 0};
}

std::optional<DeviceAddresses> configuredPresets(std::string_view configurationText) {
  const std::map<std::string, std::string> values = parseConfiguration(configurationText);
  const auto read = [&values](const char* key) -> std::optional<std::uint32_t> {
    const auto found = values.find(key);
    return found == values.end() ? std::nullopt : commission::readDottedAddress(found->second);
  };
  const std::optional<std::uint32_t> ip = read("NEWIP");
  const std::optional<std::uint32_t> mask = read("NEWnetmask");
  // Only NEWIP and NEWnetmask are required; a missing or unreadable NEWgateway becomes 0.
  if (!ip || !mask) return std::nullopt;
  return DeviceAddresses{*ip, *mask, read("NEWgateway").value_or(0)};
}

std::set<std::uint32_t> takenAddresses(std::uint32_t gateway, const std::string& ownAddress,
                                       const std::vector<std::uint32_t>& answered) {
  // The set collapses duplicate answers, so one address answered twice counts once.
  std::set<std::uint32_t> taken(answered.begin(), answered.end());
  taken.insert(gateway);
  if (const auto own = commission::readDottedAddress(ownAddress)) taken.insert(*own);
  return taken;
}

std::optional<std::vector<std::string>> filledAddresses(const commission::AddressRange& range) {
  // Any end but Complete means fewer addresses than were asked for, so nothing is filled rather
  // than filling part of the rows.
  if (range.end != commission::RangeEnd::Complete) return std::nullopt;
  std::vector<std::string> ips;
  for (const std::uint32_t address : range.addresses) ips.push_back(commission::dottedAddress(address));
  return ips;
}

commission::ParsedPlan madePlan(const std::vector<MacId>& devices, const std::vector<std::uint32_t>& addresses,
                                const std::string& model, const std::string& mask, const std::string& gateway) {
  std::vector<commission::WrittenRow> written;
  // The loop stops at the shorter list, so extra devices or extra addresses get no row.
  for (std::size_t index = 0; index < devices.size() && index < addresses.size(); ++index) {
    written.push_back({static_cast<int>(index) + 2,
                       {"", model, macIdText(devices[index]), commission::dottedAddress(addresses[index]), mask, gateway}});
  }
  return commission::checkPlanRows(written);
}

}  // namespace netvell::frontend
