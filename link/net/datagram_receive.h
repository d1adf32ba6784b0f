#pragma once

#include <cstddef>
#include <cstdint>

#include "link/net/socket_layer.h"

namespace netvell {

// One datagram from `socket` without waiting: the bytes that fit into `buffer`, and as result
// its real length (longer than `capacity` when it did not fit; the rest is gone). Fills `sender`
// and, with `arrivedOn`, the index of the interface it came in on (the socket needs IP_PKTINFO).
// -1 with errno set when nothing could be read.
long receiveDatagram(int socket, std::uint8_t* buffer, std::size_t capacity, NetAddress& sender,
                     unsigned* arrivedOn = nullptr);

}  // namespace netvell
