#include "link/net/address_text.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace netvell {

NetAddress inetAddr(const std::string& text) {
  in_addr parsed{};
  if (inet_aton(text.c_str(), &parsed) == 0) {
    return kInaddrNone;
  }
  return parsed.s_addr;
}

std::string inetNtoa(NetAddress address) {
  char text[INET_ADDRSTRLEN] = {};
  in_addr value{};
  value.s_addr = address;
  inet_ntop(AF_INET, &value, text, sizeof text);
  return text;
}

std::string addressListText(const std::vector<std::string>& addresses) {
  std::string text;
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    text += (i == 0 ? "" : i + 1 == addresses.size() ? " and " : ", ") + addresses[i];
  }
  return text;
}

NetAddress toNetworkOrder(std::uint32_t hostValue) { return htonl(hostValue); }

std::uint32_t toHostOrder(NetAddress address) { return ntohl(address); }

}  // namespace netvell
