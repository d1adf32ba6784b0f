#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "link/net/netlink_records.h"

// The simulated devices' addresses on this machine's (or namespace's) interfaces. IPv4
// addresses are numbers with the first octet in the most significant byte.
namespace netvell::devsim {

// An RTM_NEWADDR request (acknowledged, failing with EEXIST when the address is there) for
// address/prefixLength on interface `interfaceIndex`, with the subnet's broadcast address as
// `ip address add ... brd +` gives it.
std::vector<std::uint8_t> newAddressRequest(std::uint32_t interfaceIndex, std::uint32_t address,
                                            int prefixLength, std::uint32_t sequence);

// Where an address belongs among the interfaces' IPv4 addresses.
struct AddressPlace {
  std::uint32_t interfaceIndex = 0;
  int prefixLength = 0;
  bool held = false;  // the address is there already
};

// The interface holding `address`, else the one whose subnet (the longest that matches) holds
// it; none when neither.
std::optional<AddressPlace> placeFor(const std::vector<AddressRecord>& addresses, std::uint32_t address);

// ---- The kernel's side, in the calling thread's namespace; 0 or an errno. ----

int listIpv4Addresses(std::vector<AddressRecord>& addresses);

// Adds the address; one already there counts as added.
int addAddress(std::uint32_t interfaceIndex, std::uint32_t address, int prefixLength);

}  // namespace netvell::devsim
