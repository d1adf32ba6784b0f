/*
 * Builds rtnetlink messages as byte vectors for tests. attribute() wraps a payload in an rtattr
 * header padded to four bytes, and message() puts an nlmsghdr and a padded family header in front
 * of attributes that are already built. Nesting comes from passing one attribute()'s result as
 * another's payload, and joined() lays siblings end to end, so a message is put together from the
 * inside out before message() measures it. The *Header functions set only the fields the tests
 * vary and leave every other field zero.
 */
#pragma once

#include <arpa/inet.h>
#include <linux/netlink.h>
#include <linux/nexthop.h>
#include <linux/rtnetlink.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

// Kernel messages built byte by byte with the kernel's own structs, as rtnetlink sends them.
namespace netvell::testing {

using Bytes = std::vector<std::uint8_t>;

// Rounds the size up to the next multiple of 4 and fills the new bytes with zero, as netlink
// alignment needs: 13 bytes become (13 + 3) & ~3 = 16, and 16 stays 16.
inline void padTo4(Bytes& bytes) { bytes.resize((bytes.size() + 3) & ~std::size_t{3}, 0); }

template <typename T>
Bytes bytesOf(const T& value) {
  // Copies the object as it lies in memory, in host byte order, which is the order rtnetlink uses
  // for its headers and integer attributes.
  Bytes bytes(sizeof(T));
  std::memcpy(bytes.data(), &value, sizeof(T));
  return bytes;
}

inline Bytes joined(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

inline Bytes attribute(std::uint16_t type, const Bytes& payload) {
  rtattr header{};
  // rta_len counts the header and the payload but not the padding added below: text("veth-a") is 7
  // bytes, so rta_len is 4 + 7 = 11 while the vector holds 12 bytes.
  header.rta_len = static_cast<unsigned short>(sizeof(rtattr) + payload.size());
  header.rta_type = type;
  Bytes bytes = joined({bytesOf(header), payload});
  padTo4(bytes);
  return bytes;
}

inline Bytes text(const std::string& value) {
  Bytes bytes(value.begin(), value.end());
  // String attributes such as IFLA_IFNAME carry a terminating zero, so "x" becomes two bytes.
  bytes.push_back(0);
  return bytes;
}

inline Bytes ipBytes(int family, const char* address) {
  // Any family other than AF_INET gets 16 bytes, so the size follows the family argument:
  // ipBytes(AF_INET6, "::1") gives 16 bytes even where a test pairs it with an IPv4 header.
  Bytes bytes(family == AF_INET ? 4 : 16);
  inet_pton(family, address, bytes.data());
  return bytes;
}

// A whole netlink message: header, the family header of its type, then attributes.
template <typename FamilyHeader>
Bytes message(std::uint16_t type, const FamilyHeader& familyHeader, const Bytes& attributes,
              std::uint16_t flags = NLM_F_MULTI, std::uint32_t sequence = 1) {
  Bytes body = bytesOf(familyHeader);
  // The attributes must start at an aligned offset after the family header; the kernel structs
  // used here are already multiples of four bytes, so this padding only matters for other types.
  padTo4(body);
  body.insert(body.end(), attributes.begin(), attributes.end());
  nlmsghdr header{};
  // nlmsg_len covers the netlink header, the padded family header and every attribute byte: a link
  // message with one padded 12-byte attribute gives 16 + 16 + 12 = 44.
  header.nlmsg_len = static_cast<std::uint32_t>(sizeof(nlmsghdr) + body.size());
  header.nlmsg_type = type;
  header.nlmsg_flags = flags;
  header.nlmsg_seq = sequence;
  return joined({bytesOf(header), body});
}

inline ifinfomsg linkHeader(int index, unsigned short type, unsigned flags) {
  ifinfomsg header{};
  header.ifi_family = AF_UNSPEC;
  header.ifi_index = index;
  header.ifi_type = type;
  header.ifi_flags = flags;
  return header;
}

inline ifaddrmsg addressHeader(int family, unsigned index, int prefixLength) {
  ifaddrmsg header{};
  header.ifa_family = static_cast<unsigned char>(family);
  header.ifa_index = index;
  header.ifa_prefixlen = static_cast<unsigned char>(prefixLength);
  return header;
}

inline rtmsg routeHeader(int family, int destinationLength, unsigned char table) {
  rtmsg header{};
  header.rtm_family = static_cast<unsigned char>(family);
  header.rtm_dst_len = static_cast<unsigned char>(destinationLength);
  header.rtm_table = table;
  header.rtm_type = RTN_UNICAST;
  return header;
}

inline ndmsg neighbourHeader(int family, int index, std::uint16_t state, std::uint8_t flags = 0) {
  ndmsg header{};
  header.ndm_family = static_cast<std::uint8_t>(family);
  header.ndm_ifindex = index;
  header.ndm_state = state;
  header.ndm_flags = flags;
  return header;
}

inline nda_cacheinfo cacheTimes(std::uint32_t confirmed, std::uint32_t used, std::uint32_t updated) {
  nda_cacheinfo times{};
  times.ndm_confirmed = confirmed;
  times.ndm_used = used;
  times.ndm_updated = updated;
  return times;
}

inline nhmsg nexthopHeader(int family) {
  nhmsg header{};
  header.nh_family = static_cast<unsigned char>(family);
  return header;
}

// One nexthop of RTA_MULTIPATH, with its own attributes.
inline Bytes nexthop(int index, const Bytes& attributes) {
  rtnexthop header{};
  // rtnh_len counts the rtnexthop header and its nested attributes; attribute() has already padded
  // each of these, so no padding is added here.
  header.rtnh_len = static_cast<unsigned short>(sizeof(rtnexthop) + attributes.size());
  header.rtnh_ifindex = index;
  return joined({bytesOf(header), attributes});
}

// The end of a dump, with the kernel's result (0 or a negated errno).
inline Bytes doneMessage(int result, std::uint32_t sequence = 1) {
  // An NLMSG_DONE payload is a bare int, so the result itself is passed in as the family header.
  return message(NLMSG_DONE, result, {}, NLM_F_MULTI, sequence);
}

inline Bytes errorMessage(int result, std::uint32_t sequence = 1) {
  // Only the sequence number is set in the embedded header; flags stay 0 because an error or
  // acknowledgement is not part of a multipart dump.
  nlmsgerr error{};
  error.error = result;
  error.msg.nlmsg_seq = sequence;
  return message(NLMSG_ERROR, error, {}, 0, sequence);
}

}  // namespace netvell::testing
