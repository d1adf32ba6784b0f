#pragma once

// The socket API's names on Windows (Winsock 2); CMake puts this folder or its Linux sibling on
// the path.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstdint>

namespace netvell {

// Dotted text to an address in network byte order with the classic rules, all ones for a text
// that is no address: Winsock's own inet_addr is the classic one.
inline std::uint32_t classicInetAddr(const char* text) { return inet_addr(text); }

}  // namespace netvell
