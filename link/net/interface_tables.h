#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "link/net/socket_layer.h"

namespace netvell {

// Listing results besides 0 (success) and the platform's own error codes.
inline constexpr std::uint32_t kListingNoData = 232;  // no adapter has an address of the family

// Address families of the address listing, numbered as the socket API numbers them.
enum class ListingFamily { Inet, Inet6, Unspecified };

// One address of an adapter's lists. `ipv4` is set for IPv4 entries; `text` is the
// platform's text of the address, for any family.
struct ListedAddress {
  bool isIpv4 = false;
  NetAddress ipv4 = 0;
  std::string text;
};

// One adapter of the address listing, with every property the diagnostic walk writes.
// Properties without a counterpart on the platform stay 0 or empty.
struct AdapterAddresses {
  std::uint32_t length = 0;       // size of the platform's record for the adapter
  std::uint32_t ifIndex = 0;      // IPv4 interface index
  std::string adapterName;        // the system's name of the adapter
  std::string friendlyName;       // UTF-8; the same bytes as the choice shows
  std::string description;        // UTF-8, never empty
  std::string dnsSuffix;          // UTF-8
  std::vector<ListedAddress> unicast;
  std::size_t anycastCount = 0;
  std::size_t multicastCount = 0;
  std::size_t dnsServerCount = 0;
  std::vector<std::uint8_t> physicalAddress;  // 0 to 8 bytes
  std::uint32_t flags = 0;
  std::uint32_t mtu = 0;
  std::uint32_t ifType = 0;
  std::uint32_t operStatus = 0;
  std::uint32_t ipv6IfIndex = 0;
  std::array<std::uint32_t, 16> zoneIndices{};
  std::vector<ListedAddress> prefixes;
};

// One adapter of the information listing: dotted texts, "0.0.0.0" where there is none.
struct AdapterInfo {
  AdapterInfo() = default;
  // The listed texts; the link's facts below then say it carries the query.
  AdapterInfo(std::string name, std::string describedAs, std::string address, std::string mask,
              std::string firstGateway)
      : adapterName(std::move(name)),
        description(std::move(describedAs)),
        ipAddress(std::move(address)),
        ipMask(std::move(mask)),
        gateway(std::move(firstGateway)) {}

  std::string adapterName;  // equals AdapterAddresses::adapterName of the same adapter
  std::string description;
  std::string ipAddress;    // first IPv4 address
  std::string ipMask;       // the mask of that address
  std::string gateway;      // first gateway
  // Whether the link can carry a broadcast of its own: only then is it worth offering.
  bool up = true;           // administratively up
  bool broadcast = true;    // sends broadcasts; tunnels and point-to-point links do not
  std::string portOf;       // the bridge, bond or team it is a port of; empty when none
};

// The platform's interface tables. Each call takes a fresh look at the system.
class InterfaceTables {
 public:
  virtual ~InterfaceTables() = default;

  // 0 with the adapters of the family in the system's order, kListingNoData when none has an
  // address of that family, otherwise the platform's error code (`adapters` then empty).
  virtual std::uint32_t listAddresses(ListingFamily family, std::vector<AdapterAddresses>& adapters) = 0;

  // 0 with the adapters (loopback left out) in the system's order, otherwise an error code;
  // kListingNoData when there is no adapter besides loopback.
  virtual std::uint32_t listInfo(std::vector<AdapterInfo>& adapters) = 0;
};

}  // namespace netvell
