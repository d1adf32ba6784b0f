/*
 * Builds a human description of a network adapter from its netlink link record and facts gathered
 * from sysfs and udev. takeUdevProperties accepts udev's vendor and model only after its driver
 * and name match, sysfsShowsLink confirms that a sysfs folder belongs to the link, and
 * deviceDescription falls back step by step from vendor and model to generic phrases.
 */
#include "link/net/device_description.h"

#include <net/if.h>
#include <net/if_arp.h>

#include <array>
#include <cstdio>
#include <utility>

namespace netvell {

namespace {

// All-whitespace text gives an empty view; otherwise the span runs from the first to the last
// non-whitespace character.
std::string_view trimmed(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) {
    return {};
  }
  return text.substr(start, text.find_last_not_of(" \t\r\n") - start + 1);
}

// sysfs writes a hardware address as lower-case hex bytes joined by colons.
std::string sysfsAddressText(const std::vector<std::uint8_t>& address) {
  std::string text;
  for (const std::uint8_t byte : address) {
    char digits[4];
    // Four bytes hold a colon, two digits and the terminator; the first byte goes without a colon,
    // so bytes 0x0a and 0xbb give 0a:bb.
    std::snprintf(digits, sizeof digits, text.empty() ? "%02x" : ":%02x", byte);
    text += digits;
  }
  return text;
}

std::string kindPhrase(const std::string& kind) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kPhrases{{
      {"veth", "Virtual Ethernet adapter"},
      {"bridge", "Ethernet bridge"},
      {"bond", "Bonded adapter"},
      {"vlan", "VLAN adapter"},
      {"macvlan", "MACVLAN adapter"},
      {"ipvlan", "IPVLAN adapter"},
      {"tun", "TUN/TAP adapter"},
      {"dummy", "Dummy adapter"},
      {"vxlan", "VXLAN tunnel"},
      {"wireguard", "WireGuard tunnel"},
  }};
  for (const auto& [name, phrase] : kPhrases) {
    if (kind == name) {
      return std::string(phrase);
    }
  }
  // A kind missing from the table still yields text: kind gre gives Virtual adapter (gre).
  return "Virtual adapter (" + kind + ")";
}

}  // namespace

void takeUdevProperties(std::string_view text, std::string_view linkName, DeviceFacts& facts) {
  std::string_view vendor;
  std::string_view model;
  std::string_view driver;
  std::string_view netName;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // The last line may have no newline; find then gives npos and the loop ends after this line.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // For a line without '=', npos + 1 wraps to 0 and value is the whole line, but such a line
    // matches none of the keys below.
    const std::string_view value = line.substr(line.find('=') + 1);
    if (line.starts_with("E:ID_VENDOR_FROM_DATABASE=")) {
      vendor = value;
    } else if (line.starts_with("E:ID_MODEL_FROM_DATABASE=")) {
      model = value;
    } else if (line.starts_with("E:ID_NET_DRIVER=")) {
      driver = value;
    } else if (line.starts_with("E:ID_NET_NAME=")) {
      netName = value;
    }
  }
  // Without a sysfs driver there is no device to compare, so udev's vendor and model are ignored;
  // when a key repeats, the last line holding it wins.
  if (facts.driver.empty() || driver != facts.driver || (!netName.empty() && netName != linkName)) {
    return;
  }
  facts.vendor = vendor;
  facts.model = model;
}

bool sysfsShowsLink(std::string_view ifindexText, std::string_view addressText, const LinkRecord& link) {
  return trimmed(ifindexText) == std::to_string(link.index) &&
         trimmed(addressText) == sysfsAddressText(link.hardwareAddress);
}

std::string deviceDescription(const LinkRecord& link, const DeviceFacts& facts) {
  if (!facts.vendor.empty() || !facts.model.empty()) {
    // With only one of the two present no space is added; vendor V and model M give V M.
    return facts.vendor.empty() || facts.model.empty() ? facts.vendor + facts.model : facts.vendor + " " + facts.model;
  }
  const std::string byDriver = facts.driver.empty() ? std::string() : " (" + facts.driver + " driver)";
  if (facts.wireless) {
    return "Wi-Fi adapter" + byDriver;
  }
  if (!byDriver.empty()) {
    return "Network adapter" + byDriver;
  }
  if (!link.kind.empty()) {
    return kindPhrase(link.kind);
  }
  // Loopback is recognised by either its flag or its ARP type.
  if ((link.flags & IFF_LOOPBACK) != 0 || link.type == ARPHRD_LOOPBACK) {
    return "Loopback interface";
  }
  if (link.type == ARPHRD_ETHER) {
    return "Ethernet adapter";
  }
  return "Network interface (link type " + std::to_string(link.type) + ")";
}

}  // namespace netvell
