/*
 * Builds the diagnostic text for one listed adapter, one tab-indented line per property, from
 * small formatters. Counts read "No X Addresses" when zero and "Number of X Addresses: n"
 * otherwise. The physical address line is left out entirely when there is no address, and 32-bit
 * fields written signed show, for example, 0xFFFFFFFF as "-1".
 */
#include "link/adapter_walk.h"

#include <charconv>
#include <cstdint>

namespace netvell {

namespace {

// The classic listing wrote these 32-bit fields through %ld.
std::string signedText(std::uint32_t value) {
  return std::to_string(static_cast<std::int32_t>(value));
}

std::string lowerHex(std::uint32_t value) {
  char digits[8];
  // Eight characters hold any 32-bit value in hex. There are no leading zeros, so 26 gives "1a"
  // and 0 gives "0".
  const auto written = std::to_chars(digits, digits + sizeof digits, value, 16);
  return std::string(digits, written.ptr);
}

std::string upperHexByte(std::uint8_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[value >> 4], kDigits[value & 0x0F]};
}

std::string countLine(const char* kind, std::size_t count) {
  if (count == 0) {
    return std::string("\tNo ") + kind + " Addresses\n";
  }
  return std::string("\tNumber of ") + kind + " Addresses: " + std::to_string(count) + "\n";
}

std::string physicalAddressLine(const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty()) {
    return {};
  }
  std::string line = "\tPhysical address: ";
  // Every byte but the last is followed by a dash: {0x00, 0x20, 0x4A} gives "00-20-4A".
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
    line += upperHexByte(bytes[i]) + "-";
  }
  return line + upperHexByte(bytes.back()) + "\n";
}

}  // namespace

std::string adapterWalkText(const AdapterAddresses& listed) {
  std::string text;
  text += "\tLength of the IP_ADAPTER_ADDRESS struct: " + signedText(listed.length) + "\n";
  text += "\tIfIndex (IPv4 interface): " + std::to_string(listed.ifIndex) + "\n";
  text += "\tFriendly name: " + listed.friendlyName + "\n";
  text += "\tAdapter name: " + listed.adapterName + "\n";
  text += "\tDescription: " + listed.description + "\n";
  text += countLine("Unicast", listed.unicast.size());
  text += countLine("Anycast", listed.anycastCount);
  text += countLine("Multicast", listed.multicastCount);
  text += countLine("DNS Server", listed.dnsServerCount);
  text += "\tDNS Suffix: " + listed.dnsSuffix + "\n";
  text += physicalAddressLine(listed.physicalAddress);
  text += "\tFlags: " + signedText(listed.flags) + "\n";
  text += "\tMtu: " + std::to_string(listed.mtu) + "\n";
  text += "\tIfType: " + signedText(listed.ifType) + "\n";
  text += "\tOperStatus: " + signedText(listed.operStatus) + "\n";
  text += "\tIpv6IfIndex (IPv6 interface): " + std::to_string(listed.ipv6IfIndex) + "\n";
  text += "\tZoneIndices (hex): ";
  // Each zone index is followed by a blank, the last one included, before the line ends.
  for (const std::uint32_t zone : listed.zoneIndices) {
    text += lowerHex(zone) + " ";
  }
  text += "\n";
  text += "\tNumber of IP Adapter Prefix entries: " + std::to_string(listed.prefixes.size()) + "\n";
  text += "\n";
  return text;
}

}  // namespace netvell
