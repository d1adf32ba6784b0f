#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "link/net/address_text.h"
#include "link/net/next_hops.h"

namespace netvell {

// A route table held in memory. The longest prefix among the routes of the asked interface
// (0: any) decides; an address no route covers has no way there (ERROR_NOT_FOUND, as Windows
// says it). By default every address is on the link, as the device link's sends are on Linux.
class FakeNextHops final : public NextHops {
 public:
  struct Route {
    const char* destination;
    int prefixLength;
    std::uint32_t interfaceIndex;  // 0: every interface
    const char* gateway;           // nullptr: on the link
  };
  static constexpr std::uint32_t kNoRoute = 1168;

  std::vector<Route> routes{{"0.0.0.0", 0, 0, nullptr}};

  NextHop nextHop(NetAddress destination, std::uint32_t interfaceIndex, NetAddress) override {
    std::lock_guard lock(mutex_);
    const Route* best = nullptr;
    for (const Route& route : routes) {
      const std::uint32_t mask = route.prefixLength == 0 ? 0 : ~0u << (32 - route.prefixLength);
      const bool covers = (toHostOrder(destination) & mask) == (toHostOrder(inetAddr(route.destination)) & mask);
      const bool through = route.interfaceIndex == 0 || interfaceIndex == 0 || route.interfaceIndex == interfaceIndex;
      if (covers && through && (best == nullptr || route.prefixLength > best->prefixLength)) best = &route;
    }
    if (best == nullptr) return NextHop{NextHop::Kind::Unknown, 0, kNoRoute};
    if (best->gateway == nullptr) return NextHop{NextHop::Kind::OnLink};
    return NextHop{NextHop::Kind::Gateway, inetAddr(best->gateway)};
  }

 private:
  std::mutex mutex_;
};

}  // namespace netvell
