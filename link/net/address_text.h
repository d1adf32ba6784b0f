#pragma once

#include <string>
#include <vector>

#include "link/net/socket_layer.h"

namespace netvell {

inline constexpr NetAddress kInaddrNone = 0xFFFFFFFFu;
inline constexpr NetAddress kInaddrAny = 0;

// Dotted text to an address in network byte order, with the classic inet_addr rules
// (shorthand and octal/hex parts accepted); kInaddrNone for a text that is no address,
// the empty text included.
NetAddress inetAddr(const std::string& text);

// Four decimal numbers without leading zeros, separated by points.
std::string inetNtoa(NetAddress address);

// Address texts as a sentence names them: "10.0.0.5", "10.0.0.5 and 10.0.0.6",
// "10.0.0.5, 10.0.0.6 and 10.0.0.7"; past ten, "10.0.0.1, …, 10.0.0.10 and 5 more".
std::string addressListText(const std::vector<std::string>& addresses);

// Between the form's value (first octet most significant) and network byte order.
NetAddress toNetworkOrder(std::uint32_t hostValue);
std::uint32_t toHostOrder(NetAddress address);

}  // namespace netvell
