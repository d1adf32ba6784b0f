#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace netvell {

// What the C library's resolver takes from /etc/resolv.conf, as far as adapters show it.
struct ResolverConfig {
  std::size_t ipv4Servers = 0;
  std::size_t ipv6Servers = 0;
  std::string dnsSuffix;  // the first domain of the search list, empty when none
};

// Reads resolv.conf text by the C library's rules: keywords at the start of a line, comment
// lines starting with '#' or ';', at most three name servers used (lines whose address does not
// parse are skipped), and the last "search" or "domain" line deciding the search list.
ResolverConfig parseResolverConfig(std::string_view text);

}  // namespace netvell
