/*
 * Checks proposed IPv4 settings against fixed rules and words each breach as a sentence. Addresses
 * are host-order 32-bit values, and prefix tests compare their top bits. unicastRule, maskRule and
 * gatewayRule each check one field. brokenRules and brokenRangeRules combine them, and
 * brokenRuleText turns each result into text using the same settings.
 */
#include "assign/address_rules.h"

#include <bit>

#include "link/datagrams.h"
#include "link/net/address_text.h"

namespace netvell {

namespace {

bool within(std::uint32_t address, std::uint32_t network, int prefix) {
  return address >> (32 - prefix) == network >> (32 - prefix);
}

std::string dotted(std::uint32_t address) { return inetNtoa(toNetworkOrder(address)); }

// "10.0.0.0/24": the subnet of `address` under a mask with a prefix.
std::string subnetText(std::uint32_t address, std::uint32_t mask) {
  return dotted(networkAddress(address, mask)) + "/" + std::to_string(maskPrefix(mask).value_or(0));
}

std::optional<AddressRule> subnetOwnRule(std::uint32_t address, std::uint32_t mask) {
  if (!usableMaskPrefix(mask)) return std::nullopt;
  if (address == networkAddress(address, mask)) return AddressRule::SubnetNetwork;
  if (address == broadcastAddress(address, mask)) return AddressRule::SubnetBroadcast;
  return std::nullopt;
}

void add(std::vector<BrokenRule>& broken, AddressField field, std::optional<AddressRule> rule) {
  if (rule) broken.push_back({field, *rule});
}

const char* fieldName(AddressField field) {
  switch (field) {
    case AddressField::Ip: return "The IP address";
    case AddressField::FirstIp: return "The first address";
    case AddressField::Mask: return "The subnet mask";
    // Gateway breaks out of the switch so that the function returns on every path, even for a
    // value outside the enum; fieldValue and reason end the same way.
    case AddressField::Gateway: break;
  }
  return "The standard gateway";
}

std::uint32_t fieldValue(AddressField field, const DeviceAddresses& settings) {
  switch (field) {
    case AddressField::Ip:
    case AddressField::FirstIp: return settings.ip;
    case AddressField::Mask: return settings.mask;
    case AddressField::Gateway: break;
  }
  return settings.gateway;
}

// Why the rule holds, after "cannot be given to a device: ".
std::string reason(AddressRule rule, std::uint32_t value, const DeviceAddresses& settings) {
  switch (rule) {
    case AddressRule::Empty:  // said whole by brokenRuleText
    case AddressRule::ThisNetwork:
      return "it lies in 0.0.0.0/8, which stands for this network and is no host's address.";
    case AddressRule::Loopback:
      return "it is a loopback address (127.0.0.0/8), which never leaves a computer.";
    case AddressRule::Multicast:
      return "it is a multicast address.";
    case AddressRule::Reserved:
      return "it lies in 240.0.0.0/4, which is reserved.";
    case AddressRule::LimitedBroadcast:
      return "it is the limited broadcast address, which reaches every host of the segment.";
    case AddressRule::SubnetNetwork:
      return "it is the network address of " + subnetText(value, settings.mask) + ".";
    case AddressRule::SubnetBroadcast:
      return "it is the broadcast address of " + subnetText(value, settings.mask) + ".";
    case AddressRule::MaskNotContiguous:
      return "its ones must run from the left without a gap.";
    case AddressRule::MaskOutOfRange:
      return "a device needs /1 to /30.";
    case AddressRule::GatewayOutside:
      return "it is outside the device's subnet " + subnetText(settings.ip, settings.mask) + ".";
    case AddressRule::GatewayIsDevice:
      break;
  }
  return "it is the device's own IP address.";
}

}  // namespace

std::optional<int> maskPrefix(std::uint32_t mask) {
  const int prefix = std::countl_one(mask);
  if (prefix + std::countr_zero(mask) != 32) return std::nullopt;
  return prefix;
}

std::optional<int> usableMaskPrefix(std::uint32_t mask) {
  const auto prefix = maskPrefix(mask);
  if (!prefix || *prefix < 1 || *prefix > 30) return std::nullopt;
  return prefix;
}

std::optional<AddressRule> unicastRule(std::uint32_t address) {
  if (address == 0) return AddressRule::Empty;
  if (within(address, 0x00000000u, 8)) return AddressRule::ThisNetwork;
  if (within(address, 0x7F000000u, 8)) return AddressRule::Loopback;
  if (within(address, 0xE0000000u, 4)) return AddressRule::Multicast;
  if (address == kLimitedBroadcast) return AddressRule::LimitedBroadcast;
  if (within(address, 0xF0000000u, 4)) return AddressRule::Reserved;
  return std::nullopt;
}

std::optional<AddressRule> maskRule(std::uint32_t mask) {
  // A gapped mask would fail usableMaskPrefix too, so testing contiguity first makes the more
  // specific reason win.
  if (!maskPrefix(mask)) return AddressRule::MaskNotContiguous;
  if (!usableMaskPrefix(mask)) return AddressRule::MaskOutOfRange;
  return std::nullopt;
}

std::optional<AddressRule> gatewayRule(std::uint32_t gateway, std::uint32_t ip, std::uint32_t mask) {
  if (gateway == 0) return std::nullopt;  // none
  if (const auto rule = unicastRule(gateway)) return rule;
  // With an unusable mask the mask field already carries the error. The gateway then gets only
  // unicastRule, and subnetOwnRule also finds nothing.
  if (usableMaskPrefix(mask) && !sameSubnet(gateway, ip, mask)) return AddressRule::GatewayOutside;
  return subnetOwnRule(gateway, mask);
}

std::vector<BrokenRule> brokenRules(const DeviceAddresses& settings) {
  std::vector<BrokenRule> broken;
  const auto ipRule = unicastRule(settings.ip);
  add(broken, AddressField::Ip, ipRule ? ipRule : subnetOwnRule(settings.ip, settings.mask));
  add(broken, AddressField::Mask, maskRule(settings.mask));
  auto gateway = gatewayRule(settings.gateway, settings.ip, settings.mask);
  // Checked only when the gateway broke no other rule; the != 0 test stops an empty gateway from
  // matching an empty ip.
  if (!gateway && settings.gateway != 0 && settings.gateway == settings.ip) gateway = AddressRule::GatewayIsDevice;
  add(broken, AddressField::Gateway, gateway);
  return broken;
}

std::vector<BrokenRule> brokenRangeRules(const DeviceAddresses& settings) {
  std::vector<BrokenRule> broken;
  add(broken, AddressField::FirstIp, unicastRule(settings.ip));
  add(broken, AddressField::Mask, maskRule(settings.mask));
  add(broken, AddressField::Gateway, gatewayRule(settings.gateway, settings.ip, settings.mask));
  return broken;
}

std::string brokenRuleText(const BrokenRule& broken, const DeviceAddresses& settings) {
  const std::uint32_t value = fieldValue(broken.field, settings);
  if (broken.rule == AddressRule::Empty) {
    return std::string(fieldName(broken.field)) + " is empty (0.0.0.0): a device needs an address of its own.";
  }
  std::string text = std::string(fieldName(broken.field)) + " " + dotted(value);
  if (broken.rule == AddressRule::MaskOutOfRange) text += " (/" + std::to_string(maskPrefix(value).value_or(0)) + ")";
  return text + " cannot be given to a device: " + reason(broken.rule, value, settings);
}

}  // namespace netvell
