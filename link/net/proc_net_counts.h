#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string_view>

namespace netvell {

// Entries per interface index.
using CountsByInterface = std::map<std::uint32_t, std::size_t>;

// The IPv4 multicast groups per interface from the text of /proc/net/igmp: a line per device
// ("Idx Device : Count Querier") followed by one indented line per group.
CountsByInterface countIgmpGroups(std::string_view text);

// Lines per interface from texts with one entry a line, the interface index first:
// /proc/net/igmp6 (IPv6 multicast groups) and /proc/net/anycast6 (IPv6 anycast addresses).
CountsByInterface countIndexedLines(std::string_view text);

}  // namespace netvell
