#include "link/net/host_addresses.h"

#include <arpa/inet.h>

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

}  // namespace netvell
