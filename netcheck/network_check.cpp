#include "netcheck/network_check.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <string_view>

#include "link/net/address_text.h"
#include "link/net/link_numbers.h"
#include "netcheck/network_facts.h"
#include "socket_api.h"

namespace netvell::netcheck {

namespace {

constexpr int kStrictReversePath = 1;
constexpr int kLooseReversePath = 2;
constexpr int kNoReversePath = 0;

// Link kinds and types of tunnels: whatever they carry leaves the segment wrapped.
constexpr std::array<std::string_view, 13> kTunnelKinds = {
    "tun", "wireguard", "ipip", "gre", "gretap", "sit", "vti", "vti6", "ip6tnl", "ip6gre", "xfrm", "ppp", "ovpn"};
constexpr std::array<std::uint16_t, 7> kTunnelTypes = {
    linknum::kTypeNone,  linknum::kTypePpp, linknum::kTypeTunnel, linknum::kTypeTunnel6,
    linknum::kTypeIpGre, linknum::kTypeSit, linknum::kTypeIp6Gre};

bool isLoopback(const LinkRecord& link) { return (link.flags & linknum::kLoopback) != 0; }

bool isTunnel(const LinkRecord& link) {
  return !isLoopback(link) && (std::find(kTunnelKinds.begin(), kTunnelKinds.end(), link.kind) != kTunnelKinds.end() ||
                               std::find(kTunnelTypes.begin(), kTunnelTypes.end(), link.type) != kTunnelTypes.end() ||
                               (link.flags & linknum::kPointToPoint) != 0);
}

std::uint32_t maskOf(std::uint8_t length) {
  return length == 0 ? 0 : ~std::uint32_t{0} << (32 - std::min<std::uint8_t>(length, 32));
}

bool overlap(const Ipv4Prefix& left, const Ipv4Prefix& right) {
  const std::uint32_t mask = maskOf(std::min(left.length, right.length));
  return (toHostOrder(left.address) & mask) == (toHostOrder(right.address) & mask);
}

// A route that covers most of the IPv4 space: a default route, or one of the two halves that
// tunnels set to win over the default route without replacing it.
struct WideRoute {
  std::vector<std::uint32_t> interfaces;
  std::uint32_t table = 0;
  std::uint32_t priority = 0;
  std::uint8_t prefixLength = 0;
};

std::vector<WideRoute> wideRoutes(const InterfaceSnapshot& tables) {
  std::vector<WideRoute> wide;
  for (const RouteRecord& route : tables.routes) {
    if (route.destination.family != AF_INET || route.destinationLength > 1 || route.table == linknum::kTableLocal) {
      continue;
    }
    WideRoute entry{{}, route.table, route.priority, route.destinationLength};
    for (const RouteHop& hop : hopsOf(route, tables.nexthops)) {
      if (hop.index != 0) {
        entry.interfaces.push_back(hop.index);
      }
    }
    if (!entry.interfaces.empty()) {
      wide.push_back(std::move(entry));
    }
  }
  return wide;
}

// The interfaces of the main table's wide route that wins: the longer prefix, then the lower metric.
std::vector<std::uint32_t> preferredDefaultInterfaces(const std::vector<WideRoute>& wide) {
  const WideRoute* best = nullptr;
  for (const WideRoute& route : wide) {
    if (route.table == linknum::kTableMain &&
        (best == nullptr || route.prefixLength > best->prefixLength ||
         (route.prefixLength == best->prefixLength && route.priority < best->priority))) {
      best = &route;
    }
  }
  return best == nullptr ? std::vector<std::uint32_t>{} : best->interfaces;
}

struct Adapter {
  const LinkRecord* link = nullptr;
  std::vector<Ipv4Prefix> addresses;
};

class Checker {
 public:
  Checker(const NetworkFacts& facts, const std::optional<std::string>& asked)
      : facts_(facts), asked_(asked), wide_(wideRoutes(facts.tables)), offered_(offeredAdapters(facts.tables)) {}

  std::vector<Finding> run() {
    if (facts_.tablesError != 0) {
      add(Severity::Problem, std::nullopt, TablesUnreadable{facts_.tablesError});
    } else {
      if (collectAdapters()) {
        checkAnyIpv4Address();
        for (const Adapter& adapter : adapters_) {
          // A down adapter's other settings wait until it is brought up.
          if (concerns(adapter.link->name) && checkState(adapter) && facts_.reversePath.exists) {
            checkReversePath(adapter);
          }
        }
        checkSubnets();
      }
      checkDefaultRoutes();
    }
    checkPort();
    if (facts_.echo.restricted) {
      checkEcho();
    }
    return std::move(findings_);
  }

 private:
  void add(Severity severity, std::optional<std::string> adapter, FindingKind kind) {
    findings_.push_back(Finding{severity, std::move(adapter), std::move(kind)});
  }

  const LinkRecord* linkByIndex(std::uint32_t index) const {
    const auto& links = facts_.tables.links;
    const auto found =
        std::find_if(links.begin(), links.end(), [&](const LinkRecord& link) { return link.index == index; });
    return found == links.end() ? nullptr : &*found;
  }

  // The adapter choice's own rules: loopback, links that cannot broadcast and ports of a
  // bridge, bond or team are not offered.
  std::optional<AdapterNotUsable> unusable(const LinkRecord& link) const {
    if (isLoopback(link)) {
      return AdapterNotUsable{UnusableReason::Loopback, {}};
    }
    const auto info = std::find_if(offered_.begin(), offered_.end(),
                                   [&](const AdapterInfo& adapter) { return adapter.adapterName == link.name; });
    if (info == offered_.end() || !info->broadcast) {
      return AdapterNotUsable{UnusableReason::NoBroadcast, {}};
    }
    if (!info->portOf.empty()) {
      return AdapterNotUsable{UnusableReason::PortOfAnother, info->portOf};
    }
    return std::nullopt;
  }

  // The asked link: by system name, else by alias.
  const LinkRecord* askedLink() const {
    const auto& links = facts_.tables.links;
    auto found = std::find_if(links.begin(), links.end(), [&](const LinkRecord& link) { return link.name == *asked_; });
    if (found == links.end()) {
      found = std::find_if(links.begin(), links.end(),
                           [&](const LinkRecord& link) { return !link.alias.empty() && link.alias == *asked_; });
    }
    return found == links.end() ? nullptr : &*found;
  }

  // Fills adapters_; false (with the finding that says why) when there is none to look at.
  bool collectAdapters() {
    std::vector<const LinkRecord*> links;
    for (const LinkRecord& link : facts_.tables.links) {
      links.push_back(&link);
    }
    std::stable_sort(links.begin(), links.end(),
                     [](const auto* left, const auto* right) { return left->index < right->index; });
    if (asked_) {
      const LinkRecord* link = askedLink();
      if (link == nullptr) {
        add(Severity::Problem, *asked_, AdapterNotFound{});
        return false;
      }
      if (std::optional<AdapterNotUsable> why = unusable(*link)) {
        add(Severity::Problem, link->name, std::move(*why));
        return false;
      }
      askedName_ = link->name;
    }
    for (const LinkRecord* link : links) {
      if (!unusable(*link)) {
        adapters_.push_back(Adapter{link, addressesOf(link->index)});
      }
    }
    if (adapters_.empty()) {
      add(Severity::Problem, std::nullopt, NoAdapter{});
      return false;
    }
    return true;
  }

  // Without an asked adapter, each adapter's missing address is only a note; none anywhere
  // leaves nothing to search from.
  void checkAnyIpv4Address() {
    if (!asked_ && std::all_of(adapters_.begin(), adapters_.end(),
                               [](const Adapter& adapter) { return adapter.addresses.empty(); })) {
      add(Severity::Problem, std::nullopt, NoAdapterWithIpv4{});
    }
  }

  std::vector<Ipv4Prefix> addressesOf(std::uint32_t index) const {
    std::vector<Ipv4Prefix> addresses;
    for (const AddressRecord& record : facts_.tables.addresses) {
      if (record.index == index && record.address.family == AF_INET) {
        Ipv4Prefix prefix{0, record.prefixLength};
        std::memcpy(&prefix.address, record.address.bytes.data(), sizeof prefix.address);
        addresses.push_back(prefix);
      }
    }
    return addresses;
  }

  // Whether findings on this adapter are wanted: always, unless another adapter was asked for.
  bool concerns(const std::string& adapter) const { return !askedName_ || *askedName_ == adapter; }

  // What keeps devices out of reach through the adapter counts more when it is the one asked for.
  Severity stateSeverity() const { return asked_ ? Severity::Problem : Severity::Note; }

  // False when the adapter is down.
  bool checkState(const Adapter& adapter) {
    const LinkRecord& link = *adapter.link;
    if ((link.flags & linknum::kUp) == 0) {
      add(stateSeverity(), link.name, AdapterDown{});
      return false;
    }
    const bool carrier = (link.flags & linknum::kLowerUp) != 0;
    const bool operational = link.operState == linknum::kOperUp || (link.operState == linknum::kOperUnknown && carrier);
    bool ready = true;
    if (!carrier || !operational) {
      add(stateSeverity(), link.name, NoLink{carrier, link.operState});
      ready = false;
    }
    if (adapter.addresses.empty()) {
      add(stateSeverity(), link.name, NoIpv4Address{});
      ready = false;
    }
    if (ready) {
      add(Severity::Ok, link.name, AdapterReady{adapter.addresses});
    }
    return true;
  }

  void checkReversePath(const Adapter& adapter) {
    const std::string& name = adapter.link->name;
    const auto& byInterface = facts_.reversePath.byInterface;
    const auto own =
        std::find_if(byInterface.begin(), byInterface.end(), [&](const auto& entry) { return entry.first == name; });
    if (!facts_.reversePath.all || own == byInterface.end() || !own->second) {
      add(Severity::Note, name, ReversePathUnknown{});
      return;
    }
    // The kernel applies the larger of the two.
    const int effective = std::max(*facts_.reversePath.all, *own->second);
    // Loose mode still drops a sender that no route covers; only a wide route covers any.
    const bool anyWideRoute = !wide_.empty();
    const int suggested = anyWideRoute ? kLooseReversePath : kNoReversePath;
    if (effective == kStrictReversePath) {
      const std::vector<std::uint32_t> defaults = preferredDefaultInterfaces(wide_);
      const bool defaultHere = std::find(defaults.begin(), defaults.end(), adapter.link->index) != defaults.end();
      const ReversePathValues values{effective, *facts_.reversePath.all, suggested};
      if (defaultHere) {
        add(Severity::Note, name, ReversePathStrictDefaultHere{values});
      } else {
        add(Severity::Warning, name, ReversePathStrict{values});
      }
    } else if (effective != kNoReversePath && !anyWideRoute) {
      add(Severity::Note, name, ReversePathLooseUnrouted{{effective, *facts_.reversePath.all, kNoReversePath}});
    } else {
      add(Severity::Ok, name, ReversePathAccepts{{effective, *facts_.reversePath.all, std::nullopt}});
    }
  }

  // Adapters that are up and whose subnets overlap, in groups: answers meant for one may
  // arrive on another.
  void checkSubnets() {
    std::vector<AdapterPrefix> all;
    for (const Adapter& adapter : adapters_) {
      if ((adapter.link->flags & linknum::kUp) != 0) {
        for (const Ipv4Prefix& prefix : adapter.addresses) {
          all.push_back(AdapterPrefix{adapter.link->name, prefix});
        }
      }
    }
    // Groups by union of overlapping pairs of different adapters.
    std::vector<std::size_t> group(all.size());
    std::iota(group.begin(), group.end(), std::size_t{0});
    const auto root = [&](std::size_t item) {
      while (group[item] != item) item = group[item];
      return item;
    };
    std::vector<bool> shared(all.size(), false);
    for (std::size_t i = 0; i < all.size(); ++i) {
      for (std::size_t j = i + 1; j < all.size(); ++j) {
        if (all[i].adapter != all[j].adapter && overlap(all[i].prefix, all[j].prefix)) {
          group[root(j)] = root(i);
          shared[i] = shared[j] = true;
        }
      }
    }
    // Each group once, in the order of its first member; with an adapter asked for, its own group only.
    std::vector<bool> shown(all.size(), false);
    bool anyShared = false;
    for (std::size_t first = 0; first < all.size(); ++first) {
      const std::size_t groupRoot = root(first);
      if (!shared[first] || shown[groupRoot]) {
        continue;
      }
      shown[groupRoot] = true;
      SharedSubnet detail;
      bool concernsAsked = false;
      for (std::size_t member = 0; member < all.size(); ++member) {
        if (shared[member] && root(member) == groupRoot) {
          detail.members.push_back(all[member]);
          concernsAsked = concernsAsked || concerns(all[member].adapter);
        }
      }
      if (!concernsAsked) {
        continue;
      }
      add(Severity::Warning, std::nullopt, std::move(detail));
      anyShared = true;
    }
    // With one adapter asked for, its own findings say enough.
    if (!anyShared && !asked_) {
      add(Severity::Ok, std::nullopt, SubnetsDistinct{});
    }
  }

  void checkDefaultRoutes() {
    std::vector<std::uint32_t> reported;
    for (const WideRoute& route : wide_) {
      for (const std::uint32_t index : route.interfaces) {
        const LinkRecord* link = linkByIndex(index);
        if (link == nullptr || !isTunnel(*link) ||
            std::find(reported.begin(), reported.end(), index) != reported.end()) {
          continue;
        }
        reported.push_back(index);
        add(Severity::Warning, std::nullopt,
            DefaultRouteThroughTunnel{link->name, link->kind, link->type, route.table, route.prefixLength});
      }
    }
    if (reported.empty()) {
      add(Severity::Ok, std::nullopt, NoTunnelDefaultRoute{});
    }
  }

  // The adapter that owns `address`; none when no adapter looked at does.
  std::optional<std::string> adapterWithAddress(NetAddress address) const {
    for (const Adapter& adapter : adapters_) {
      for (const Ipv4Prefix& prefix : adapter.addresses) {
        if (prefix.address == address) {
          return adapter.link->name;
        }
      }
    }
    return std::nullopt;
  }

  // Whether a socket bound there receives answers meant for us: none when it cannot; the
  // adapter it takes them from, or the empty text for every adapter.
  std::optional<std::string> catchmentOf(const RawAddress& local) const {
    if (local.isZero()) {
      return std::string();  // IPv4 or IPv6 wildcard: an IPv6 one takes IPv4 too unless IPv6-only
    }
    NetAddress ipv4 = 0;
    static constexpr std::array<std::uint8_t, 12> kMappedPrefix = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    if (local.family == AF_INET) {
      std::memcpy(&ipv4, local.bytes.data(), sizeof ipv4);
    } else if (std::equal(kMappedPrefix.begin(), kMappedPrefix.end(), local.bytes.begin())) {
      std::memcpy(&ipv4, local.bytes.data() + kMappedPrefix.size(), sizeof ipv4);
      if (ipv4 == 0) {
        return std::string();
      }
    } else {
      return std::nullopt;
    }
    return adapterWithAddress(ipv4);
  }

  void checkPort() {
    if (!facts_.portSockets) {
      add(Severity::Note, std::nullopt, PortUnknown{});
      return;
    }
    // One finding for the sockets that take every adapter's answers, one per adapter for the rest.
    std::vector<std::pair<std::string, PortHeld>> held;
    for (const PortSocket& socket : *facts_.portSockets) {
      const bool ours =
          !socket.owners.empty() && std::all_of(socket.owners.begin(), socket.owners.end(),
                                                [](const SocketOwner& owner) { return owner.ourProcess; });
      const std::optional<std::string> catchment = catchmentOf(socket.local);
      if (ours || !catchment) {
        continue;
      }
      // With one adapter asked for, sockets on another adapter's address take nothing of it.
      if (!catchment->empty() && !concerns(*catchment)) {
        continue;
      }
      auto entry = std::find_if(held.begin(), held.end(), [&](const auto& item) { return item.first == *catchment; });
      if (entry == held.end()) {
        held.emplace_back(*catchment, PortHeld{{}, facts_.ourUid});
        entry = std::prev(held.end());
      }
      entry->second.sockets.push_back(socket);
    }
    for (auto& [catchment, detail] : held) {
      add(Severity::Warning, catchment.empty() ? std::nullopt : std::optional(catchment), std::move(detail));
    }
    if (held.empty()) {
      add(Severity::Ok, std::nullopt, PortFree{});
    }
  }

  void checkEcho() {
    const EchoFacts& echo = facts_.echo;
    const bool datagram =
        echo.pingGroups && std::any_of(echo.ourGroups.begin(), echo.ourGroups.end(), [&](std::uint32_t group) {
          return group >= echo.pingGroups->first && group <= echo.pingGroups->last;
        });
    if (datagram) {
      add(Severity::Ok, std::nullopt, EchoDatagram{echo.pingGroups});
    } else if (echo.rawCapability) {
      add(Severity::Ok, std::nullopt, EchoRaw{echo.pingGroups});
    } else {
      add(Severity::Note, std::nullopt, EchoUnavailable{echo.pingGroups});
    }
  }

  const NetworkFacts& facts_;
  const std::optional<std::string>& asked_;
  const std::vector<WideRoute> wide_;
  const std::vector<AdapterInfo> offered_;  // what the adapter choice lists: every link but loopback
  std::vector<Adapter> adapters_;         // every link that can carry the query
  std::optional<std::string> askedName_;  // the asked adapter's system name, once found
  std::vector<Finding> findings_;
};

}  // namespace

std::vector<Finding> checkNetwork(const NetworkFacts& facts, const std::optional<std::string>& adapter) {
  return Checker(facts, adapter).run();
}

Severity worstSeverity(const std::vector<Finding>& findings) {
  Severity worst = Severity::Ok;
  for (const Finding& finding : findings) {
    worst = std::max(worst, finding.severity);
  }
  return worst;
}

}  // namespace netvell::netcheck
