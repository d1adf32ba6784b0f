/*
 * Reads one pending datagram with recvmsg and, when asked, the interface it arrived on from the
 * IP_PKTINFO control message the kernel attaches.
 */
#include "link/net/datagram_receive.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace netvell {

long receiveDatagram(int socket, std::uint8_t* buffer, std::size_t capacity, NetAddress& sender,
                     unsigned* arrivedOn) {
  sockaddr_in from{};
  iovec data{buffer, capacity};
  // Room for exactly one in_pktinfo message, aligned for cmsghdr; it is handed to the kernel only
  // when arrivedOn is wanted.
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
  msghdr message{};
  message.msg_name = &from;
  message.msg_namelen = sizeof from;
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  if (arrivedOn != nullptr) {
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    *arrivedOn = 0;
  }
  // MSG_TRUNC makes the result the datagram's full length even when capacity cut it; MSG_DONTWAIT
  // gives -1 with EAGAIN instead of waiting.
  const ssize_t length = recvmsg(socket, &message, MSG_DONTWAIT | MSG_TRUNC);
  if (length < 0) {
    return -1;
  }
  sender = from.sin_addr.s_addr;
  // With no IP_PKTINFO message among the headers, arrivedOn stays 0.
  if (arrivedOn != nullptr) {
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr; header = CMSG_NXTHDR(&message, header)) {
      if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_PKTINFO) {
        in_pktinfo info{};
        std::memcpy(&info, CMSG_DATA(header), sizeof info);
        *arrivedOn = static_cast<unsigned>(info.ipi_ifindex);
      }
    }
  }
  return static_cast<long>(length);
}

}  // namespace netvell
