#include "link/net/linux_interface_tables.h"

#include <linux/rtnetlink.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <span>
#include <sstream>

#include "link/net/interface_listing.h"
#include "link/net/netlink_dump.h"

namespace netvell {

namespace {

// /proc/net follows the process's first thread; thread-self follows the calling thread, which
// may have entered another network namespace.
constexpr const char* kProcNet = "/proc/thread-self/net/";
constexpr const char* kSysClassNet = "/sys/class/net/";
constexpr const char* kUdevData = "/run/udev/data/n";
constexpr const char* kResolverConfig = "/etc/resolv.conf";

// The file's text; empty when it cannot be read (files that may be missing mean "none").
std::string readText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

bool exists(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0;
}

std::string linkTargetName(const std::string& path) {
  std::string target(4096, '\0');
  const ssize_t length = readlink(path.c_str(), target.data(), target.size());
  if (length <= 0) {
    return {};
  }
  target.resize(static_cast<std::size_t>(length));
  return target.substr(target.rfind('/') + 1);
}

// Runs one dump and keeps the records `parse` recognises; 0 or the errno of the failure.
template <typename Record, typename Parse>
int readRecords(std::uint16_t type, std::uint8_t family, Parse parse, std::vector<Record>& records) {
  std::vector<std::vector<std::uint8_t>> messages;
  if (const int error = dumpRtnetlink(type, family, messages); error != 0) {
    return error;
  }
  for (const auto& message : messages) {
    if (std::optional<Record> record = parse(std::span<const std::uint8_t>(message))) {
      records.push_back(std::move(*record));
    }
  }
  return 0;
}

int readLinks(std::vector<LinkRecord>& links) { return readRecords(RTM_GETLINK, AF_UNSPEC, parseLinkMessage, links); }

// Hardware facts from sysfs and udev, taken only when sysfs shows this very link.
void readDeviceFacts(InterfaceSnapshot& snapshot) {
  for (const LinkRecord& link : snapshot.links) {
    const std::string folder = kSysClassNet + link.name + "/";
    if (!sysfsShowsLink(readText(folder + "ifindex"), readText(folder + "address"), link)) {
      continue;
    }
    DeviceFacts facts;
    facts.driver = linkTargetName(folder + "device/driver");
    facts.wireless = exists(folder + "wireless") || exists(folder + "phy80211");
    takeUdevProperties(readText(kUdevData + std::to_string(link.index)), link.name, facts);
    snapshot.devices.emplace(link.index, std::move(facts));
  }
}

// Routes built on nexthop objects carry their hops only when the namespace's compatibility
// mode is on; otherwise the objects are read, which only kernels that have them can have.
int readNexthopsOfRoutes(InterfaceSnapshot& snapshot) {
  const bool needed = std::any_of(snapshot.routes.begin(), snapshot.routes.end(),
                                  [](const RouteRecord& route) { return route.nexthopId != 0 && route.hops.empty(); });
  return needed ? readRecords(RTM_GETNEXTHOP, AF_UNSPEC, parseNexthopMessage, snapshot.nexthops) : 0;
}

std::uint8_t addressFamilyOf(ListingFamily family) {
  switch (family) {
    case ListingFamily::Inet:
      return AF_INET;
    case ListingFamily::Inet6:
      return AF_INET6;
    case ListingFamily::Unspecified:
      break;
  }
  return AF_UNSPEC;
}

}  // namespace

int readInterfaceSnapshot(std::uint8_t family, InterfaceSnapshot& snapshot) {
  int error = readLinks(snapshot.links);
  if (error == 0) {
    error = readRecords(RTM_GETADDR, family, parseAddressMessage, snapshot.addresses);
  }
  if (error == 0) {
    error = readRecords(RTM_GETROUTE, family, parseRouteMessage, snapshot.routes);
  }
  if (error == 0) {
    error = readNexthopsOfRoutes(snapshot);
  }
  if (error == 0) {
    readDeviceFacts(snapshot);
  }
  return error;
}

std::uint32_t LinuxInterfaceTables::listAddresses(ListingFamily family, std::vector<AdapterAddresses>& adapters) {
  adapters.clear();
  InterfaceSnapshot snapshot;
  if (const int error = readInterfaceSnapshot(addressFamilyOf(family), snapshot); error != 0) {
    return static_cast<std::uint32_t>(error);
  }
  const std::string procNet = kProcNet;
  snapshot.ipv4Multicast = countIgmpGroups(readText(procNet + "igmp"));
  snapshot.ipv6Multicast = countIndexedLines(readText(procNet + "igmp6"));
  snapshot.ipv6Anycast = countIndexedLines(readText(procNet + "anycast6"));
  snapshot.resolver = parseResolverConfig(readText(kResolverConfig));
  return assembleAddressListing(family, snapshot, adapters);
}

std::uint32_t LinuxInterfaceTables::listInfo(std::vector<AdapterInfo>& adapters) {
  adapters.clear();
  InterfaceSnapshot snapshot;
  if (const int error = readInterfaceSnapshot(AF_INET, snapshot); error != 0) {
    return static_cast<std::uint32_t>(error);
  }
  return assembleInfoListing(snapshot, adapters);
}

}  // namespace netvell
