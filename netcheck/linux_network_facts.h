#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "netcheck/network_check.h"
#include "netcheck/network_facts.h"

// The network check's facts on Linux: pure readers of the kernel's texts, and one shell that
// reads the files. Nothing here sends anything. gatherNetworkFacts (network_facts.h) reads,
// on Linux: the kernel's IPv4 tables, the reverse-path filter of "all" and of each link, the UDP
// sockets on the query's port with the processes that hold them (where /proc lets us see them),
// and what the address check's echo requests may use.
namespace netvell::netcheck {

// A sysctl holding one integer ("1\n"); none for anything else.
std::optional<int> parseSysctlInteger(std::string_view text);

// One line of /proc/net/udp or /proc/net/udp6.
struct UdpSocketLine {
  RawAddress local;
  std::uint16_t localPort = 0;
  std::uint32_t uid = 0;
  std::uint64_t inode = 0;
};
// None for the header line and for malformed lines. Addresses are read as this machine's
// kernel writes them: each 32-bit word of the address as the processor holds it.
std::optional<UdpSocketLine> parseUdpSocketLine(std::string_view line);

// The sockets of such a table bound to `port`, owners not yet known; malformed lines are left out.
std::vector<PortSocket> socketsOnPort(std::string_view table, std::uint16_t port);

// net.ipv4.ping_group_range: two group ids ("1\t0\n"); none for anything else.
std::optional<EchoFacts::GroupRange> parsePingGroupRange(std::string_view text);

// The CapEff line of /proc/<pid>/status as a bit set; none when the line is missing or malformed.
std::optional<std::uint64_t> parseEffectiveCapabilities(std::string_view statusText);

// The inode of a descriptor's link text "socket:[12345]"; none for anything else.
std::optional<std::uint64_t> parseSocketInode(std::string_view linkTarget);

}  // namespace netvell::netcheck
