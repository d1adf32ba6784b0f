#pragma once

// The socket API's names on Linux; CMake puts this folder or its Windows sibling on the path.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>

namespace netvell {

// Dotted text to an address in network byte order with the classic inet_addr rules, all ones
// for a text that is no address. glibc's inet_aton keeps those rules (a blank may end the text).
inline std::uint32_t classicInetAddr(const char* text) {
  in_addr parsed{};
  return inet_aton(text, &parsed) != 0 ? parsed.s_addr : INADDR_NONE;
}

}  // namespace netvell
