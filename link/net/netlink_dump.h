#pragma once

#include <cstdint>
#include <vector>

namespace netvell {

// The messages of one rtnetlink dump (RTM_GETLINK, RTM_GETADDR, RTM_GETROUTE, RTM_GETNEIGH or RTM_GETNEXTHOP) of one address
// family, asked for in the calling thread's network namespace. Returns 0, or the errno of the
// failed call or the error the kernel reported (`messages` then holds what came before it).
int dumpRtnetlink(std::uint16_t type, std::uint8_t family, std::vector<std::vector<std::uint8_t>>& messages);

inline constexpr std::uint32_t kLookupSequence = 1;

// The answer to one lookup request (routeLookupRequest, neighbourLookupRequest) built with
// kLookupSequence, asked in the calling thread's network namespace: 0 with the record in
// `messages`, or the errno of the failed call or the error the kernel reported (ENOENT: no
// such entry).
int lookUpRtnetlink(const std::vector<std::uint8_t>& request, std::vector<std::vector<std::uint8_t>>& messages);

}  // namespace netvell
