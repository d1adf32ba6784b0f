#pragma once

#include <cstdio>
#include <string>

#include "link/net/socket_layer.h"

namespace netvell::fuzz {

// Four decimal numbers without leading zeros, from the address's bytes in network order:
// written here independently of the code under test.
inline std::string dottedText(NetAddress address) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", address & 0xFFu, (address >> 8) & 0xFFu,
                (address >> 16) & 0xFFu, address >> 24);
  return text;
}

}  // namespace netvell::fuzz
