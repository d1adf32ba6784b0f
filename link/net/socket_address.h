#pragma once

#include <netinet/in.h>

#include <cstdint>

#include "link/net/socket_layer.h"

namespace netvell {

// The socket API's form of an IPv4 address and port.
inline sockaddr_in socketAddress(NetAddress address, std::uint16_t port) {
  sockaddr_in result{};
  result.sin_family = AF_INET;
  result.sin_port = htons(port);
  result.sin_addr.s_addr = address;
  return result;
}

}  // namespace netvell
