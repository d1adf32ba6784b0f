#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace netvell {

// The addresses a device can be given, one rule set for every road that gives them: the
// single road, Advanced Mode, plans, Fill and `plan make`. Pure: values in, values out.
// Addresses as the form gives them: first octet most significant.

// The number of ones of a mask whose ones run from the top without a gap (0 to 32), nothing
// for any other mask.
std::optional<int> maskPrefix(std::uint32_t mask);

// The prefix length of a mask that a device can be given: its ones contiguous from the top,
// at least one of them, and at least two host addresses besides the network and the broadcast
// address (so /1 to /30). Nothing for 0.0.0.0, 255.255.255.254, 255.255.255.255 and every
// mask with a gap.
std::optional<int> usableMaskPrefix(std::uint32_t mask);

inline std::uint32_t networkAddress(std::uint32_t address, std::uint32_t mask) {
  return address & mask;
}
inline std::uint32_t broadcastAddress(std::uint32_t address, std::uint32_t mask) {
  return address | ~mask;
}
inline bool sameSubnet(std::uint32_t a, std::uint32_t b, std::uint32_t mask) {
  return (a & mask) == (b & mask);
}

// What a device is to be given.
struct DeviceAddresses {
  std::uint32_t ip = 0;
  std::uint32_t mask = 0;
  std::uint32_t gateway = 0;  // 0.0.0.0: none
};

// The field a broken rule belongs to. FirstIp is where a range of addresses starts (Fill,
// `plan make`): the subnet's network address and the gateway may start it, since counting
// skips them.
enum class AddressField { Ip, FirstIp, Mask, Gateway };

enum class AddressRule {
  Empty,              // 0.0.0.0, what an empty field reads as
  ThisNetwork,        // in 0.0.0.0/8
  Loopback,           // in 127.0.0.0/8
  Multicast,          // in 224.0.0.0/4
  Reserved,           // in 240.0.0.0/4, below 255.255.255.255
  LimitedBroadcast,   // 255.255.255.255
  SubnetNetwork,      // the network address of the device's subnet
  SubnetBroadcast,    // the broadcast address of the device's subnet
  MaskNotContiguous,  // ones with a gap, or not from the top
  MaskOutOfRange,     // /0, /31 or /32
  GatewayOutside,     // not in the device's subnet
  GatewayIsDevice,    // the device's own address
};

struct BrokenRule {
  AddressField field;
  AddressRule rule;
  bool operator==(const BrokenRule&) const = default;
};

// Why `address` is no unicast host's address whatever the mask (Empty to LimitedBroadcast),
// or nothing.
std::optional<AddressRule> unicastRule(std::uint32_t address);

// Why no device can have `mask`, or nothing when usableMaskPrefix takes it.
std::optional<AddressRule> maskRule(std::uint32_t mask);

// Why `gateway` cannot be the gateway of the subnet of `ip` and `mask`, or nothing: none
// (0.0.0.0) is always allowed; else unicastRule, then, with a usable mask, outside the subnet,
// its network and its broadcast address. Being `ip` itself is left to the callers that care.
std::optional<AddressRule> gatewayRule(std::uint32_t gateway, std::uint32_t ip, std::uint32_t mask);

// Every rule the settings break, at most one per field, in the order ip, mask, gateway; empty
// when a device can hold them. The ip: unicastRule, then (with a usable mask) not the subnet's
// network or broadcast address. The gateway: gatewayRule, and not the ip.
std::vector<BrokenRule> brokenRules(const DeviceAddresses& settings);

// The same for the start of a range of consecutive addresses (`settings.ip` as FirstIp): the
// first address only by unicastRule, the mask, the gateway by gatewayRule.
std::vector<BrokenRule> brokenRangeRules(const DeviceAddresses& settings);

// The sentence that says what is wrong, naming the field and its value, for instance "The IP
// address 224.0.0.5 cannot be given to a device: it is a multicast address."
std::string brokenRuleText(const BrokenRule& broken, const DeviceAddresses& settings);

}  // namespace netvell
