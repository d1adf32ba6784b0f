#pragma once

#include "link/net/socket_layer.h"

namespace netvell {

struct OwnAddressLookup {
  int error = 0;     // the system's code (errno on Linux) when it could not be asked; `own` is then unknown
  bool own = false;  // an address of one of this host's interfaces
};

// Whether an IPv4 address (network order) belongs to this host, on any interface, asked over
// rtnetlink (no privilege needed) in the calling thread's namespace; on Windows the system's
// table of unicast addresses. Nothing is sent.
OwnAddressLookup lookUpOwnAddress(NetAddress address);

}  // namespace netvell
