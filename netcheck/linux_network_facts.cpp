/*
 * Gathers what the network check needs to know about this Linux host from /proc and from system
 * calls: the IPv4 interface tables, the reverse-path filter settings, the UDP sockets on the
 * device port with the processes holding them, and whether this process may send echo requests
 * through its groups or a raw capability. The parse functions and socketsOnPort work on text
 * alone. readFile and gatherNetworkFacts supply them the live files as seen from the calling
 * thread.
 */
#include "netcheck/linux_network_facts.h"

#include <linux/capability.h>
#include <netinet/in.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_map>

#include "link/datagrams.h"
#include "link/net/errno_text.h"
#include "link/net/interface_listing.h"
#include "link/net/linux_interface_tables.h"
#include "link/net/text_fields.h"

namespace netvell::netcheck {

namespace {

// Hex digits per 32-bit word: an IPv4 address is one word, an IPv6 address four.
constexpr std::size_t kIpv4Digits = 8;
constexpr std::size_t kIpv6Digits = 32;
constexpr std::size_t kWordDigits = 8;
// Fields count from zero in a /proc/net/udp line: field 0 is the slot number with its colon, field
// 1 the local address and port, field 7 the owner's uid and field 9 the inode.
constexpr std::size_t kUidField = 7;
constexpr std::size_t kInodeField = 9;

std::string_view trimmedLine(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// "0100007F" or 32 digits: the kernel prints each 32-bit word of the address as the
// processor holds it, so copying the word's value back gives the bytes in network order.
std::optional<RawAddress> addressOf(std::string_view digits) {
  if (digits.size() != kIpv4Digits && digits.size() != kIpv6Digits) {
    return std::nullopt;
  }
  RawAddress address;
  address.family = digits.size() == kIpv4Digits ? AF_INET : AF_INET6;
  for (std::size_t word = 0; word * kWordDigits < digits.size(); ++word) {
    const auto value = wholeNumber<std::uint32_t>(digits.substr(word * kWordDigits, kWordDigits), 16);
    if (!value) {
      return std::nullopt;
    }
    // Copies the parsed value's bytes as they sit in memory, undoing the kernel's printing: on a
    // little-endian host 0100007F parses to 0x0100007F, stored as 7F 00 00 01, which is 127.0.0.1.
    std::memcpy(address.bytes.data() + word * sizeof(std::uint32_t), &*value, sizeof(std::uint32_t));
  }
  return address;
}

std::optional<std::string> readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return std::nullopt;
  }
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::optional<int> readSysctlInteger(const std::string& path) {
  const std::optional<std::string> text = readFile(path);
  // A missing file and unparsable contents both give nothing.
  return text ? parseSysctlInteger(*text) : std::nullopt;
}

// The processes holding the sockets, found through the descriptors /proc lets us read. Each
// descriptor is looked up by its inode, so thousands of sockets cost no more than a few.
void findOwners(std::vector<PortSocket>& sockets) {
  namespace fs = std::filesystem;
  const int self = static_cast<int>(getpid());
  std::unordered_map<std::uint64_t, std::size_t> byInode;
  // A repeated inode keeps its first index, since emplace does not overwrite.
  for (std::size_t i = 0; i < sockets.size(); ++i) byInode.emplace(sockets[i].inode, i);
  std::error_code error;
  // Errors end walks without a report: an error listing /proc stops the whole search, and an fd
  // folder that cannot be listed, such as another user's, skips only that process.
  for (fs::directory_iterator process("/proc", error), end; !error && process != end; process.increment(error)) {
    // Only numeric entries are processes; entries such as self or net are passed over.
    const std::optional<int> pid = wholeNumber<int>(process->path().filename().native());
    if (!pid) {
      continue;
    }
    std::optional<std::string> name;  // read once a descriptor of this process matches
    std::error_code fdError;
    for (fs::directory_iterator fd(process->path() / "fd", fdError); !fdError && fd != end; fd.increment(fdError)) {
      std::error_code linkError;
      const std::optional<std::uint64_t> inode = parseSocketInode(fs::read_symlink(fd->path(), linkError).native());
      // A descriptor that is not a socket, a link that vanished while it was read, or the inode of
      // another socket is passed over.
      const auto match = linkError || !inode ? byInode.end() : byInode.find(*inode);
      if (match == byInode.end()) {
        continue;
      }
      PortSocket& socket = sockets[match->second];
      // A process with several descriptors of one socket is one owner; its descriptors come together.
      if (!socket.owners.empty() && socket.owners.back().pid == *pid) {
        continue;
      }
      // comm is read at most once per process, and only when the process holds a matching socket;
      // its line feed is trimmed, and an unreadable file gives an empty name.
      if (!name) name = std::string(trimmedLine(readFile(process->path() / "comm").value_or("")));
      socket.owners.push_back(SocketOwner{*pid, *name, *pid == self});
    }
  }
}

std::optional<std::vector<PortSocket>> readPortSockets() {
  // /proc/net follows the process's first thread; thread-self follows the calling thread.
  const std::optional<std::string> ipv4 = readFile("/proc/thread-self/net/udp");
  if (!ipv4) {
    return std::nullopt;
  }
  std::vector<PortSocket> sockets = socketsOnPort(*ipv4, kDevicePort);
  // Missing where IPv6 is off; an IPv6 wildcard socket takes IPv4 datagrams too.
  for (PortSocket& socket : socketsOnPort(readFile("/proc/thread-self/net/udp6").value_or(""), kDevicePort)) {
    sockets.push_back(std::move(socket));
  }
  if (!sockets.empty()) {
    findOwners(sockets);
  }
  // An empty list means no socket uses the port; nothing means the IPv4 table itself could not be
  // read.
  return sockets;
}

std::vector<std::uint32_t> ourGroups() {
  // The effective group comes first; getgroups may list it again, so it can appear twice.
  std::vector<std::uint32_t> groups{static_cast<std::uint32_t>(getegid())};
  // A first call with size 0 only counts the supplementary groups. If the second call fills fewer,
  // only those are used, and a failure (-1) adds none.
  const int count = getgroups(0, nullptr);
  if (count > 0) {
    std::vector<gid_t> supplementary(static_cast<std::size_t>(count));
    const int filled = getgroups(count, supplementary.data());
    for (int i = 0; i < filled; ++i) {
      groups.push_back(static_cast<std::uint32_t>(supplementary[static_cast<std::size_t>(i)]));
    }
  }
  return groups;
}

}  // namespace

std::optional<int> parseSysctlInteger(std::string_view text) { return wholeNumber<int>(trimmedLine(text)); }

std::optional<UdpSocketLine> parseUdpSocketLine(std::string_view line) {
  const std::vector<std::string_view> fields = textFields(line);
  // A line needs at least ten fields and a first field ending in a colon; the header line, whose
  // first field is sl, fails this.
  if (fields.size() <= kInodeField || fields[0].empty() || fields[0].back() != ':') {
    return std::nullopt;
  }
  const std::size_t colon = fields[1].find(':');
  if (colon == std::string_view::npos) {
    return std::nullopt;
  }
  const std::optional<RawAddress> local = addressOf(fields[1].substr(0, colon));
  // The port after the colon is hex: 1F90 is port 8080.
  const auto port = wholeNumber<std::uint16_t>(fields[1].substr(colon + 1), 16);
  const auto uid = wholeNumber<std::uint32_t>(fields[kUidField]);
  const auto inode = wholeNumber<std::uint64_t>(fields[kInodeField]);
  if (!local || !port || !uid || !inode) {
    return std::nullopt;
  }
  return UdpSocketLine{*local, *port, *uid, *inode};
}

std::vector<PortSocket> socketsOnPort(std::string_view table, std::uint16_t port) {
  std::vector<PortSocket> sockets;
  while (!table.empty()) {
    // On a last line without a line feed, find gives npos, which min turns into the text's end.
    const std::size_t end = std::min(table.find('\n'), table.size());
    if (const std::optional<UdpSocketLine> line = parseUdpSocketLine(table.substr(0, end));
        line && line->localPort == port) {
      sockets.push_back(PortSocket{line->local, line->uid, line->inode, {}});
    }
    table.remove_prefix(std::min(end + 1, table.size()));
  }
  return sockets;
}

std::optional<EchoFacts::GroupRange> parsePingGroupRange(std::string_view text) {
  const std::vector<std::string_view> fields = textFields(trimmedLine(text));
  // Anything but exactly two group ids, the first and last of the range, counts as unreadable.
  if (fields.size() != 2) {
    return std::nullopt;
  }
  const auto first = wholeNumber<std::uint32_t>(fields[0]);
  const auto last = wholeNumber<std::uint32_t>(fields[1]);
  if (!first || !last) {
    return std::nullopt;
  }
  return EchoFacts::GroupRange{*first, *last};
}

std::optional<std::uint64_t> parseEffectiveCapabilities(std::string_view statusText) {
  constexpr std::string_view kKey = "CapEff:";
  while (!statusText.empty()) {
    const std::size_t end = std::min(statusText.find('\n'), statusText.size());
    const std::string_view line = statusText.substr(0, end);
    if (line.starts_with(kKey)) {
      // The first CapEff line decides; its value is hex, so 0000000000002000 has bit 13 set.
      return wholeNumber<std::uint64_t>(trimmedLine(line.substr(kKey.size())), 16);
    }
    statusText.remove_prefix(std::min(end + 1, statusText.size()));
  }
  return std::nullopt;
}

std::optional<std::uint64_t> parseSocketInode(std::string_view linkTarget) {
  constexpr std::string_view kPrefix = "socket:[";
  if (!linkTarget.starts_with(kPrefix) || !linkTarget.ends_with(']')) {
    return std::nullopt;
  }
  // socket:[12345] gives 12345; whatever lies between the prefix and the closing bracket must be a
  // whole number.
  return wholeNumber<std::uint64_t>(linkTarget.substr(kPrefix.size(), linkTarget.size() - kPrefix.size() - 1));
}

NetworkFacts gatherNetworkFacts() {
  NetworkFacts facts;
  // Only IPv4 is listed; a listing error is kept in tablesError, and the rest is still gathered.
  facts.tablesError = readInterfaceSnapshot(AF_INET, facts.tables);
  // Each sysctl file follows the calling thread's network namespace.
  const std::string conf = "/proc/sys/net/ipv4/conf/";
  facts.reversePath.all = readSysctlInteger(conf + "all/rp_filter");
  for (const LinkRecord& link : facts.tables.links) {
    // One entry per listed interface, in listing order; an unreadable value is kept as nothing,
    // not dropped.
    facts.reversePath.byInterface.emplace_back(link.name, readSysctlInteger(conf + link.name + "/rp_filter"));
  }
  facts.portSockets = readPortSockets();
  facts.ourUid = static_cast<std::uint32_t>(geteuid());
  facts.echo.pingGroups = parsePingGroupRange(readFile("/proc/sys/net/ipv4/ping_group_range").value_or(""));
  facts.echo.ourGroups = ourGroups();
  const std::optional<std::uint64_t> capabilities =
      parseEffectiveCapabilities(readFile("/proc/thread-self/status").value_or(""));
  // A missing or unreadable status file counts as not having the capability.
  facts.echo.rawCapability = capabilities && ((*capabilities >> CAP_NET_RAW) & 1U) != 0;
  return facts;
}

std::vector<AdapterInfo> offeredAdapters(const InterfaceSnapshot& tables) {
  std::vector<AdapterInfo> adapters;
  assembleInfoListing(tables, adapters);
  return adapters;
}

SystemErrorText& factsErrorText() {
  static ErrnoText text;
  return text;
}

}  // namespace netvell::netcheck
