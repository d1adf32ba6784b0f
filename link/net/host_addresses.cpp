/*
 * Classifies IPv4 addresses by their first octet alone, taken after converting from network byte
 * order.
 */
#include "link/net/host_addresses.h"

#include <algorithm>
#include <cstring>

#include "socket_api.h"

namespace netvell {

namespace {

std::uint32_t firstOctet(NetAddress address) { return ntohl(address) >> 24; }

}  // namespace

bool isNoSingleHostAddress(NetAddress address) {
  const std::uint32_t first = firstOctet(address);
  return first == 0 || first >= 224;
}

bool isRefusedUnicastDestination(NetAddress address) {
  return isNoSingleHostAddress(address) || firstOctet(address) == 127;
}

bool isOwnAddress(NetAddress address, const std::vector<AddressRecord>& own) {
  return std::any_of(own.begin(), own.end(), [address](const AddressRecord& record) {
    // The bytes are compared as stored, both in network byte order.
    return record.address.family == AF_INET && std::memcmp(record.address.bytes.data(), &address, sizeof address) == 0;
  });
}

}  // namespace netvell
