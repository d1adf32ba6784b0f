#include "link/net/resolver_config.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace netvell {

namespace {

constexpr std::size_t kMaxNameServers = 3;  // the resolver ignores any further ones
constexpr std::string_view kBlanks = " \t\r";

// The first blank-separated word of `text`.
std::string_view firstWord(std::string_view text) {
  const std::size_t start = text.find_first_not_of(kBlanks);
  if (start == std::string_view::npos) {
    return {};
  }
  text.remove_prefix(start);
  return text.substr(0, text.find_first_of(kBlanks));
}

// Drops `keyword` and the blank or tab after it from the start of `line`; false when the line
// does not start so (comment lines never do).
bool takeKeyword(std::string_view& line, std::string_view keyword) {
  if (line.size() <= keyword.size() || !line.starts_with(keyword) ||
      (line[keyword.size()] != ' ' && line[keyword.size()] != '\t')) {
    return false;
  }
  line.remove_prefix(keyword.size() + 1);
  return true;
}

// AF_INET or AF_INET6 for a name server's address text (an IPv6 zone suffix allowed), else 0.
int familyOfServer(std::string_view word) {
  std::string address(word.substr(0, word.find('%')));
  unsigned char parsed[sizeof(in6_addr)];
  if (inet_pton(AF_INET, address.c_str(), parsed) == 1) {
    return AF_INET;
  }
  if (inet_pton(AF_INET6, address.c_str(), parsed) == 1) {
    return AF_INET6;
  }
  return 0;
}

}  // namespace

ResolverConfig parseResolverConfig(std::string_view text) {
  ResolverConfig config;
  std::size_t servers = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);

    if (takeKeyword(line, "nameserver")) {
      const int family = servers < kMaxNameServers ? familyOfServer(firstWord(line)) : 0;
      if (family != 0) {
        ++servers;
        ++(family == AF_INET ? config.ipv4Servers : config.ipv6Servers);
      }
    } else if (takeKeyword(line, "search") || takeKeyword(line, "domain")) {
      config.dnsSuffix = firstWord(line);
    }
  }
  return config;
}

}  // namespace netvell
