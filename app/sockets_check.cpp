/*
 * Probes socket support by opening one UDP socket and closing it at once.
 */
#include "app/sockets_check.h"

namespace netvell {

bool socketsStart(SocketLayer& sockets) {
  const SocketHandle probe = sockets.createUdpSocket();
  if (probe == kInvalidSocket) {
    return false;
  }
  sockets.closeSocket(probe);
  return true;
}

}  // namespace netvell
