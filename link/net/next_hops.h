#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "link/net/socket_layer.h"

namespace netvell {

// Where the system hands a datagram first when it leaves through one interface.
struct NextHop {
  enum class Kind {
    OnLink,   // straight onto the link, to the destination itself
    Gateway,  // to a router on the link, which is not the destination
    Unknown,  // the routes could not be asked; `errorCode` says why
  };
  Kind kind = Kind::Unknown;
  NetAddress gateway = 0;  // Gateway: the router's address
  std::uint32_t errorCode = 0;
};

// The system's routes as the device link's unicasts meet them. Any thread.
class NextHops {
 public:
  virtual ~NextHops() = default;
  // The first hop of a datagram from `source` to `destination` out of interface `interfaceIndex`.
  virtual NextHop nextHop(NetAddress destination, std::uint32_t interfaceIndex, NetAddress source) = 0;
};

// Linux: the device link's unicasts go with MSG_DONTROUTE, which puts them on the link
// whatever the routes say.
class OnLinkNextHops final : public NextHops {
 public:
  NextHop nextHop(NetAddress, std::uint32_t, NetAddress) override { return NextHop{NextHop::Kind::OnLink}; }
};

// What the user is told when records for the device at `device` would not go to the device
// itself; none when they go onto the link.
std::optional<std::string> offLinkRefusalText(NetAddress device, const NextHop& hop);

}  // namespace netvell
