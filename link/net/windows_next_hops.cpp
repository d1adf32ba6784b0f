#include "link/net/windows_next_hops.h"

namespace netvell {

namespace {

SOCKADDR_INET inetAddress(NetAddress address) {
  SOCKADDR_INET result{};
  result.Ipv4.sin_family = AF_INET;
  result.Ipv4.sin_addr.s_addr = address;
  return result;
}

}  // namespace

NextHop nextHopOfRoute(const MIB_IPFORWARD_ROW2& route, NetAddress destination, std::uint32_t interfaceIndex) {
  const ADDRESS_FAMILY family = route.NextHop.si_family;
  if ((interfaceIndex != 0 && route.InterfaceIndex != interfaceIndex) || (family != AF_INET && family != AF_UNSPEC)) {
    return NextHop{NextHop::Kind::Unknown, 0, ERROR_NETWORK_UNREACHABLE};
  }
  const NetAddress hop = family == AF_INET ? route.NextHop.Ipv4.sin_addr.s_addr : 0;
  if (hop == 0 || hop == destination) {
    return NextHop{NextHop::Kind::OnLink};
  }
  return NextHop{NextHop::Kind::Gateway, hop};
}

NextHop WindowsNextHops::nextHop(NetAddress destination, std::uint32_t interfaceIndex, NetAddress source) {
  const SOCKADDR_INET to = inetAddress(destination);
  const SOCKADDR_INET from = inetAddress(source);
  MIB_IPFORWARD_ROW2 route{};
  SOCKADDR_INET bestSource{};
  const DWORD error =
      GetBestRoute2(nullptr, interfaceIndex, source != 0 ? &from : nullptr, &to, 0, &route, &bestSource);
  if (error != NO_ERROR) {
    return NextHop{NextHop::Kind::Unknown, 0, error};
  }
  return nextHopOfRoute(route, destination, interfaceIndex);
}

}  // namespace netvell
