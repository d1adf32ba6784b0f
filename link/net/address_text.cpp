/*
 * Converts IPv4 addresses between text and network byte order and between host and network order,
 * and names a list of addresses in a sentence, capped at ten named entries.
 */
#include "link/net/address_text.h"

#include <algorithm>

#include "socket_api.h"

namespace netvell {

NetAddress inetAddr(const std::string& text) { return classicInetAddr(text.c_str()); }

std::string inetNtoa(NetAddress address) {
  char text[INET_ADDRSTRLEN] = {};
  in_addr value{};
  value.s_addr = address;
  inet_ntop(AF_INET, &value, text, sizeof text);
  return text;
}

std::string addressListText(const std::vector<std::string>& addresses) {
  // Anyone on a segment can answer from a flood of addresses: a sentence names ten at most.
  constexpr std::size_t kNamed = 10;
  const std::size_t named = std::min(addresses.size(), kNamed);
  // Whatever is past the tenth entry is only counted. With fifteen addresses, ten are named and
  // "and 5 more" follows.
  const std::size_t more = addresses.size() - named;
  std::string text;
  for (std::size_t i = 0; i < named; ++i) {
    // The last named entry gets " and " only when nothing is counted after it, so three entries
    // give "a, b and c".
    text += (i == 0 ? "" : i + 1 == named && more == 0 ? " and " : ", ") + addresses[i];
  }
  return more == 0 ? text : text + " and " + std::to_string(more) + " more";
}

NetAddress toNetworkOrder(std::uint32_t hostValue) { return htonl(hostValue); }

std::uint32_t toHostOrder(NetAddress address) { return ntohl(address); }

}  // namespace netvell
