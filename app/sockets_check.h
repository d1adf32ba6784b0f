#pragma once

#include "link/net/socket_layer.h"

namespace netvell {

// Linux has no socket library to start; what start-up needs to know is whether the program
// can make sockets at all. True when an IPv4 UDP socket could be created (and is closed).
bool socketsStart(SocketLayer& sockets);

}  // namespace netvell
