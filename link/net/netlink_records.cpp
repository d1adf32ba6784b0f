/*
 * Builds rtnetlink requests and turns the kernel's answers into plain records. takeDumpDatagram
 * splits each received datagram into the messages of one sequence and notes the end, an error or
 * an interrupted dump. Each parse function opens one message with openMessage, checks its type and
 * family header, and walks its attributes with forEachAttribute to fill a record. A message whose
 * attributes overrun it is rejected. dumpRequest and the lookup request builders write the
 * matching outgoing messages, and every incoming read copies bytes through readStruct.
 */
#include "link/net/netlink_records.h"

#include <arpa/inet.h>
#include <netinet/in.h>
// After netinet/in.h, so that the kernel's headers leave the C library's definitions alone.
#include <linux/if.h>
#include <linux/if_arp.h>
#include <linux/ipv6.h>
#include <linux/nexthop.h>
#include <linux/rtnetlink.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "link/net/link_numbers.h"

namespace netvell {

// The records carry the kernel's own numbers; link_numbers.h names them for other systems.
static_assert(linknum::kUp == IFF_UP && linknum::kBroadcast == IFF_BROADCAST && linknum::kLoopback == IFF_LOOPBACK &&
              linknum::kPointToPoint == IFF_POINTOPOINT && linknum::kRunning == IFF_RUNNING &&
              linknum::kMulticast == IFF_MULTICAST && linknum::kLowerUp == IFF_LOWER_UP);
// The operational state is kept as the raw IFLA_OPERSTATE byte, so the named values must equal the
// kernel's.
static_assert(linknum::kOperUnknown == IF_OPER_UNKNOWN && linknum::kOperNotPresent == IF_OPER_NOTPRESENT &&
              linknum::kOperDown == IF_OPER_DOWN && linknum::kOperLowerLayerDown == IF_OPER_LOWERLAYERDOWN &&
              linknum::kOperTesting == IF_OPER_TESTING && linknum::kOperDormant == IF_OPER_DORMANT &&
              linknum::kOperUp == IF_OPER_UP);
// Link types are taken from ifi_type unchanged, so these names must equal the ARPHRD_ numbers.
static_assert(linknum::kTypeEther == ARPHRD_ETHER && linknum::kTypePpp == ARPHRD_PPP &&
              linknum::kTypeTunnel == ARPHRD_TUNNEL && linknum::kTypeTunnel6 == ARPHRD_TUNNEL6 &&
              linknum::kTypeLoopback == ARPHRD_LOOPBACK && linknum::kTypeSit == ARPHRD_SIT &&
              linknum::kTypeIpGre == ARPHRD_IPGRE && linknum::kTypeIp6Gre == ARPHRD_IP6GRE &&
              linknum::kTypeNone == ARPHRD_NONE);
// route.table holds the kernel's table number as read, so these names must equal it.
static_assert(linknum::kTableMain == RT_TABLE_MAIN && linknum::kTableLocal == RT_TABLE_LOCAL);

namespace {

constexpr std::size_t kAlignTo = 4;  // netlink aligns messages, attributes and nexthops alike

// Rounds up to the next multiple of four, for example 5 to 8 and 16 to 16. The mask works only
// because kAlignTo is a power of two.
constexpr std::size_t aligned(std::size_t length) { return (length + kAlignTo - 1) & ~(kAlignTo - 1); }

// The netlink header's size, rounded to the alignment; a message's payload starts at this offset.
constexpr std::size_t kHeaderSize = aligned(sizeof(nlmsghdr));
constexpr std::size_t kAttributeHeaderSize = aligned(sizeof(rtattr));

// Kernel structs are read by copy: received bytes carry no alignment promise for C++.
template <typename T>
std::optional<T> readStruct(std::span<const std::uint8_t> bytes) {
  // A short buffer yields no value instead of being read past its end. Callers that have already
  // checked the size dereference the result directly.
  if (bytes.size() < sizeof(T)) {
    return std::nullopt;
  }
  T value;
  std::memcpy(&value, bytes.data(), sizeof(T));
  return value;
}

// Calls visit(type, payload) for each attribute of `area`, the flag bits of the type removed;
// false when an attribute runs past the area.
template <typename Visit>
bool forEachAttribute(std::span<const std::uint8_t> area, Visit visit) {
  // Fewer bytes left than an attribute header are treated as padding and end the walk without a
  // failure.
  while (area.size() >= kAttributeHeaderSize) {
    const auto header = readStruct<rtattr>(area);
    // rta_len counts the header and payload but not the padding. A length below the header, or
    // beyond the area, would make the payload span invalid, so the walk stops there. Attributes
    // visited before it have already been handled.
    if (header->rta_len < kAttributeHeaderSize || header->rta_len > area.size()) {
      return false;
    }
    // NLA_TYPE_MASK clears the nested and byte-order flag bits, so callers compare plain type
    // numbers.
    visit(static_cast<std::uint16_t>(header->rta_type & NLA_TYPE_MASK),
          area.subspan(kAttributeHeaderSize, header->rta_len - kAttributeHeaderSize));
    // The step is the length rounded up to four, and std::min lets the last attribute end without
    // its padding. Example: rta_len 6 steps 8 bytes, or only the 6 bytes that remain if those are
    // all.
    area = area.subspan(std::min(area.size(), aligned(header->rta_len)));
  }
  return true;
}

// The payload of a message after its netlink header and its family header `T`, and the
// family header itself; none when the message is too short or of another type.
template <typename T>
std::optional<std::pair<T, std::span<const std::uint8_t>>> openMessage(std::span<const std::uint8_t> message,
                                                                       std::uint16_t wantedType) {
  // nlmsg_len may be shorter than the span but never longer, and the aligned family header must
  // fit whole inside it.
  const auto header = readStruct<nlmsghdr>(message);
  if (!header || header->nlmsg_type != wantedType || header->nlmsg_len > message.size() ||
      header->nlmsg_len < kHeaderSize + aligned(sizeof(T))) {
    return std::nullopt;
  }
  // The body is cut to nlmsg_len, so bytes past this message are never read as its attributes.
  const auto body = message.subspan(kHeaderSize, header->nlmsg_len - kHeaderSize);
  // Dereferencing is sound because the length check above guarantees the family header fits in the
  // body.
  return std::pair{*readStruct<T>(body), body.subspan(aligned(sizeof(T)))};
}

// A string ends at the first zero byte, or at the payload's end when no zero byte is present.
std::string stringOf(std::span<const std::uint8_t> payload) {
  const auto end = std::find(payload.begin(), payload.end(), std::uint8_t{0});
  return std::string(payload.begin(), end);
}

// A payload shorter than four bytes reads as 0. A longer payload is read from its first four
// bytes, in host order.
std::uint32_t u32Of(std::span<const std::uint8_t> payload) { return readStruct<std::uint32_t>(payload).value_or(0); }

// The payload must have exactly the length RawAddress reports once its family is set; any other
// length gives no address.
std::optional<RawAddress> addressOf(std::uint8_t family, std::span<const std::uint8_t> payload) {
  RawAddress address;
  address.family = family;
  if (payload.size() != address.size()) {
    return std::nullopt;
  }
  std::copy(payload.begin(), payload.end(), address.bytes.begin());
  return address;
}

bool isIpFamily(std::uint8_t family) { return family == AF_INET || family == AF_INET6; }

// The errno in a kernel result (a negated errno). Real results lie in -4095..0; any other
// value is no errno and reads as EBADMSG, rather than overflowing when negated.
int errnoOf(std::int32_t result) {
  // Example: -22 gives 22 (EINVAL) and 0 gives 0. INT32_MIN, whose negation would overflow, gives
  // EBADMSG.
  constexpr std::int32_t kLowestResult = -4095;
  return result < kLowestResult || result > 0 ? EBADMSG : -result;
}

// IPv6 is on for a link when the kernel reports IPv6 state for it with disable_ipv6 off.
bool ipv6EnabledIn(std::span<const std::uint8_t> afSpec) {
  // Starts false, so a link whose IFLA_AF_SPEC has no AF_INET6 block counts as having IPv6 off.
  bool enabled = false;
  forEachAttribute(afSpec, [&](std::uint16_t family, std::span<const std::uint8_t> perFamily) {
    if (family != AF_INET6) {
      return;
    }
    // The AF_INET6 block alone turns IPv6 on; a readable disable_ipv6 value then decides.
    enabled = true;
    forEachAttribute(perFamily, [&](std::uint16_t type, std::span<const std::uint8_t> payload) {
      // IFLA_INET6_CONF is an array of 32-bit values indexed by the DEVCONF_ numbers, so
      // disable_ipv6 sits at its index times four bytes.
      constexpr std::size_t offset = DEVCONF_DISABLE_IPV6 * sizeof(std::int32_t);
      if (type == IFLA_INET6_CONF && payload.size() >= offset + sizeof(std::int32_t)) {
        enabled = u32Of(payload.subspan(offset)) == 0;
      }
    });
  });
  return enabled;
}

// Returns the link's kind from the nested IFLA_LINKINFO, or an empty string when the nest has no
// IFLA_INFO_KIND.
std::string kindIn(std::span<const std::uint8_t> linkInfo) {
  std::string kind;
  forEachAttribute(linkInfo, [&](std::uint16_t type, std::span<const std::uint8_t> payload) {
    if (type == IFLA_INFO_KIND) {
      kind = stringOf(payload);
    }
  });
  return kind;
}

// RTA_MULTIPATH holds a run of rtnexthop headers, each followed by its own attributes. Each hop
// becomes one RouteHop, with its gateway read from RTA_GATEWAY. Hops already appended stay in
// `hops` when a later hop turns out malformed.
bool readMultipath(std::uint8_t family, std::span<const std::uint8_t> area, std::vector<RouteHop>& hops) {
  constexpr std::size_t hopHeaderSize = aligned(sizeof(rtnexthop));
  while (area.size() >= hopHeaderSize) {
    const auto header = readStruct<rtnexthop>(area);
    // A negative interface index cannot become an unsigned index, so it rejects the whole hop list
    // along with bad lengths.
    if (header->rtnh_len < hopHeaderSize || header->rtnh_len > area.size() || header->rtnh_ifindex < 0) {
      return false;
    }
    RouteHop hop;
    hop.index = static_cast<std::uint32_t>(header->rtnh_ifindex);
    const bool wellFormed = forEachAttribute(area.subspan(hopHeaderSize, header->rtnh_len - hopHeaderSize),
                                             [&](std::uint16_t type, std::span<const std::uint8_t> payload) {
                                               if (type == RTA_GATEWAY) {
                                                 hop.gateway = addressOf(family, payload);
                                               }
                                             });
    if (!wellFormed) {
      return false;
    }
    hops.push_back(hop);
    // Steps to the next hop exactly as attributes step, using the aligned length clipped to what
    // remains.
    area = area.subspan(std::min(area.size(), aligned(header->rtnh_len)));
  }
  return true;
}

}  // namespace

DumpProgress takeDumpDatagram(std::span<const std::uint8_t> datagram, std::uint32_t sequence,
                              std::vector<std::vector<std::uint8_t>>& messages) {
  DumpProgress progress;
  // One datagram can carry several messages; they are taken in order until one of them ends the
  // answer.
  while (!datagram.empty()) {
    const auto header = readStruct<nlmsghdr>(datagram);
    // A length below the header would never advance the loop, and a length past the datagram would
    // read beyond it. Either one marks the datagram malformed and drops the rest.
    if (!header || header->nlmsg_len < kHeaderSize || header->nlmsg_len > datagram.size()) {
      progress.malformed = true;
      return progress;
    }
    const auto message = datagram.first(header->nlmsg_len);
    datagram = datagram.subspan(std::min(datagram.size(), aligned(header->nlmsg_len)));
    if (header->nlmsg_seq != sequence) {
      continue;  // not an answer to this request
    }
    // The flag can appear on any message of a dump, and exchange ORs it across every datagram of
    // the answer.
    if ((header->nlmsg_flags & NLM_F_DUMP_INTR) != 0) {
      progress.interrupted = true;
    }
    // NLMSG_ERROR and NLMSG_DONE both start with the kernel's result, a negated errno.
    const auto result = readStruct<std::int32_t>(message.subspan(kHeaderSize)).value_or(0);
    // For a lookup sent with NLM_F_ACK, the closing acknowledgement is an NLMSG_ERROR with result
    // 0, so this branch also ends a successful lookup with error 0.
    if (header->nlmsg_type == NLMSG_ERROR) {
      progress.done = true;
      progress.error = errnoOf(result);
      return progress;
    }
    if (header->nlmsg_type == NLMSG_DONE) {
      progress.done = true;
      // A non-negative result, or none at all (read as 0), means the dump ended without an error.
      progress.error = result < 0 ? errnoOf(result) : 0;
      return progress;
    }
    // NOOP messages carry nothing and are dropped. Every other message is copied whole, header
    // included, for the parse functions to open.
    if (header->nlmsg_type != NLMSG_NOOP) {
      messages.emplace_back(message.begin(), message.end());
    }
  }
  // Running out of bytes without DONE or ERROR leaves done false, so the caller receives the next
  // datagram.
  return progress;
}

// Builds a dump request made of headers only, with the family header zeroed except for its first
// byte. Example: RTM_GETNEIGH with AF_INET gives 16 + 12 = 28 bytes.
std::vector<std::uint8_t> dumpRequest(std::uint16_t type, std::uint8_t family, std::uint32_t sequence) {
  // Each request carries its type's own family header; the family is its first byte in all.
  std::size_t familyHeaderSize = sizeof(rtmsg);
  if (type == RTM_GETLINK) {
    familyHeaderSize = sizeof(ifinfomsg);
  } else if (type == RTM_GETADDR) {
    familyHeaderSize = sizeof(ifaddrmsg);
  } else if (type == RTM_GETNEIGH) {
    familyHeaderSize = sizeof(ndmsg);
  } else if (type == RTM_GETNEXTHOP) {
    familyHeaderSize = sizeof(nhmsg);  // the kernel refuses a dump request with trailing bytes
  }
  nlmsghdr header{};
  header.nlmsg_len = static_cast<std::uint32_t>(kHeaderSize + aligned(familyHeaderSize));
  header.nlmsg_type = type;
  header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
  header.nlmsg_seq = sequence;
  std::vector<std::uint8_t> request(header.nlmsg_len, 0);
  std::memcpy(request.data(), &header, sizeof header);
  // Only the family byte is written; every other field of the family header stays zero.
  request[kHeaderSize] = family;
  return request;
}

std::optional<LinkRecord> parseLinkMessage(std::span<const std::uint8_t> message) {
  const auto opened = openMessage<ifinfomsg>(message, RTM_NEWLINK);
  // An index of 0 or below names no interface, so the message is skipped.
  if (!opened || opened->first.ifi_index <= 0) {
    return std::nullopt;
  }
  const ifinfomsg& info = opened->first;
  LinkRecord link;
  // openMessage has already read this header successfully, so the dereference cannot fail.
  link.messageLength = readStruct<nlmsghdr>(message)->nlmsg_len;
  link.index = static_cast<std::uint32_t>(info.ifi_index);
  link.type = info.ifi_type;
  link.flags = info.ifi_flags;
  const bool wellFormed =
      forEachAttribute(opened->second, [&](std::uint16_t type, std::span<const std::uint8_t> payload) {
        switch (type) {
          case IFLA_IFNAME:
            link.name = stringOf(payload);
            break;
          case IFLA_IFALIAS:
            link.alias = stringOf(payload);
            break;
          case IFLA_ADDRESS:
            // The hardware address is kept raw, whatever its length for the link type.
            link.hardwareAddress.assign(payload.begin(), payload.end());
            break;
          case IFLA_MTU:
            link.mtu = u32Of(payload);
            break;
          case IFLA_OPERSTATE:
            // A single byte holding one of the IF_OPER_ values checked above. An empty payload
            // reads as 0, which is IF_OPER_UNKNOWN.
            link.operState = payload.empty() ? 0 : payload[0];
            break;
          case IFLA_LINKINFO:
            link.kind = kindIn(payload);
            break;
          case IFLA_MASTER:
            link.master = u32Of(payload);
            break;
          case IFLA_AF_SPEC:
            link.ipv6Enabled = ipv6EnabledIn(payload);
            break;
          default:
            break;
        }
      });
  // A link without a name is dropped, just like a malformed one.
  if (!wellFormed || link.name.empty()) {
    return std::nullopt;
  }
  return link;
}

std::optional<AddressRecord> parseAddressMessage(std::span<const std::uint8_t> message) {
  const auto opened = openMessage<ifaddrmsg>(message, RTM_NEWADDR);
  // Address families other than IPv4 and IPv6 are skipped.
  if (!opened || !isIpFamily(opened->first.ifa_family)) {
    return std::nullopt;
  }
  const ifaddrmsg& header = opened->first;
  std::optional<RawAddress> local;
  std::optional<RawAddress> address;
  const bool wellFormed =
      forEachAttribute(opened->second, [&](std::uint16_t type, std::span<const std::uint8_t> payload) {
        if (type == IFA_LOCAL) {
          local = addressOf(header.ifa_family, payload);
        } else if (type == IFA_ADDRESS) {
          address = addressOf(header.ifa_family, payload);
        }
      });
  // On a point-to-point link IFA_ADDRESS is the peer's; IFA_LOCAL is always our own.
  const std::optional<RawAddress>& own = local ? local : address;
  if (!wellFormed || !own) {
    return std::nullopt;
  }
  // ifa_prefixlen is the subnet's prefix length, for example 24 for a /24.
  return AddressRecord{header.ifa_index, header.ifa_prefixlen, *own};
}

// The route's hops are collected in one list: the single RTA_OIF hop with its RTA_GATEWAY comes
// first, followed by the hops from RTA_MULTIPATH.
std::optional<RouteRecord> parseRouteMessage(std::span<const std::uint8_t> message) {
  const auto opened = openMessage<rtmsg>(message, RTM_NEWROUTE);
  if (!opened || !isIpFamily(opened->first.rtm_family)) {
    return std::nullopt;
  }
  const rtmsg& header = opened->first;
  RouteRecord route;
  // rtm_table holds only 8 bits; RTA_TABLE, when present, replaces it with the full number.
  route.table = header.rtm_table;
  route.destinationLength = header.rtm_dst_len;
  route.destination.family = header.rtm_family;
  route.scope = header.rtm_scope;
  RouteHop single;
  bool hasSingle = false;
  bool hopsWellFormed = true;
  const bool wellFormed =
      forEachAttribute(opened->second, [&](std::uint16_t type, std::span<const std::uint8_t> payload) {
        switch (type) {
          case RTA_TABLE:
            route.table = u32Of(payload);
            break;
          case RTA_PRIORITY:
            route.priority = u32Of(payload);
            break;
          case RTA_DST:
            // An RTA_DST of the wrong length keeps the family-only destination set above.
            route.destination = addressOf(header.rtm_family, payload).value_or(route.destination);
            break;
          case RTA_OIF:
            single.index = u32Of(payload);
            hasSingle = true;
            break;
          case RTA_GATEWAY:
            // A gateway is stored in `single`, but `single` joins the hops only when RTA_OIF was
            // also present.
            single.gateway = addressOf(header.rtm_family, payload);
            break;
          case RTA_MULTIPATH:
            hopsWellFormed = readMultipath(header.rtm_family, payload, route.hops);
            break;
          case RTA_NH_ID:
            route.nexthopId = u32Of(payload);
            break;
          default:
            break;
        }
      });
  if (!wellFormed || !hopsWellFormed) {
    return std::nullopt;
  }
  // Putting the single hop first keeps hops.front() as the outgoing interface of an ordinary
  // route, which lookUpOnLinkNeighbour reads.
  if (hasSingle) {
    route.hops.insert(route.hops.begin(), single);
  }
  return route;
}

// ---- Single lookups: the route to one address and the neighbour entry of one address ----

namespace {

// A request that asks for one record and an acknowledgement after it, so that the reader
// knows the answer is complete without waiting: family header `T`, then NDA_DST / RTA_DST.
template <typename T>
std::vector<std::uint8_t> lookupRequest(std::uint16_t type, const T& familyHeader, std::uint16_t destinationType,
                                        std::uint32_t destination, std::uint32_t sequence) {
  // The attribute starts after the netlink header and the aligned family header.
  const std::size_t attributeOffset = kHeaderSize + aligned(sizeof(T));
  nlmsghdr header{};
  // The one attribute is a 4-byte header plus the 4-byte IPv4 address, 8 bytes in all. With rtmsg
  // (12 bytes), the request is 16 + 12 + 8 = 36 bytes.
  header.nlmsg_len = static_cast<std::uint32_t>(attributeOffset + aligned(kAttributeHeaderSize + sizeof destination));
  header.nlmsg_type = type;
  // NLM_F_ACK makes the kernel close its answer with an acknowledgement, which takeDumpDatagram
  // reads as done.
  header.nlmsg_flags = NLM_F_REQUEST | NLM_F_ACK;
  header.nlmsg_seq = sequence;
  rtattr attribute{};
  attribute.rta_len = static_cast<unsigned short>(kAttributeHeaderSize + sizeof destination);
  attribute.rta_type = destinationType;
  std::vector<std::uint8_t> request(header.nlmsg_len, 0);
  std::memcpy(request.data(), &header, sizeof header);
  std::memcpy(request.data() + kHeaderSize, &familyHeader, sizeof familyHeader);
  std::memcpy(request.data() + attributeOffset, &attribute, sizeof attribute);
  // `destination` is copied as it lies in memory, so it must already be in network order.
  std::memcpy(request.data() + attributeOffset + kAttributeHeaderSize, &destination, sizeof destination);
  return request;
}

}  // namespace

std::optional<NeighbourRecord> parseNeighbourMessage(std::span<const std::uint8_t> message) {
  const auto opened = openMessage<ndmsg>(message, RTM_NEWNEIGH);
  // Entries without a positive interface index are skipped, like entries of other families.
  if (!opened || !isIpFamily(opened->first.ndm_family) || opened->first.ndm_ifindex <= 0) {
    return std::nullopt;
  }
  const ndmsg& header = opened->first;
  NeighbourRecord neighbour;
  neighbour.family = header.ndm_family;
  neighbour.index = static_cast<std::uint32_t>(header.ndm_ifindex);
  neighbour.state = header.ndm_state;
  neighbour.flags = header.ndm_flags;
  bool attributesWellFormed = true;
  const bool wellFormed =
      forEachAttribute(opened->second, [&](std::uint16_t type, std::span<const std::uint8_t> payload) {
        switch (type) {
          case NDA_DST:
            neighbour.destination = addressOf(header.ndm_family, payload);
            // A destination of the wrong length rejects the whole entry instead of leaving it
            // without an address.
            attributesWellFormed = attributesWellFormed && neighbour.destination.has_value();
            break;
          case NDA_LLADDR:
            neighbour.linkAddress.assign(payload.begin(), payload.end());
            break;
          case NDA_CACHEINFO:
            // nda_cacheinfo counts the clock ticks since each event, and a payload too short for
            // it rejects the entry.
            if (const auto times = readStruct<nda_cacheinfo>(payload)) {
              neighbour.times = NeighbourTimes{times->ndm_confirmed, times->ndm_used, times->ndm_updated};
            } else {
              attributesWellFormed = false;
            }
            break;
          default:
            break;
        }
      });
  if (!wellFormed || !attributesWellFormed) {
    return std::nullopt;
  }
  return neighbour;
}

std::vector<std::uint8_t> routeLookupRequest(std::uint32_t destination, std::uint32_t sequence) {
  // rtm_dst_len 32 asks for the route to this one address rather than to a prefix.
  rtmsg header{};
  header.rtm_family = AF_INET;
  header.rtm_dst_len = 32;
  return lookupRequest(RTM_GETROUTE, header, RTA_DST, destination, sequence);
}

std::vector<std::uint8_t> neighbourLookupRequest(std::uint32_t destination, std::uint32_t index,
                                                 std::uint32_t sequence) {
  ndmsg header{};
  header.ndm_family = AF_INET;
  // The interface index narrows the answer to one link, since an address can have entries on
  // several links.
  header.ndm_ifindex = static_cast<int>(index);
  return lookupRequest(RTM_GETNEIGH, header, NDA_DST, destination, sequence);
}

// A nexthop object's family is that of its gateway; groups and blackholes have none.
std::optional<NexthopRecord> parseNexthopMessage(std::span<const std::uint8_t> message) {
  const auto opened = openMessage<nhmsg>(message, RTM_NEWNEXTHOP);
  if (!opened) {
    return std::nullopt;
  }
  const std::uint8_t family = opened->first.nh_family;
  NexthopRecord nexthop;
  bool groupWellFormed = true;
  const bool wellFormed =
      forEachAttribute(opened->second, [&](std::uint16_t type, std::span<const std::uint8_t> payload) {
        switch (type) {
          case NHA_ID:
            nexthop.id = u32Of(payload);
            break;
          case NHA_OIF:
            nexthop.hop.index = u32Of(payload);
            break;
          case NHA_GATEWAY:
            // A family other than IPv4 or IPv6 gives no gateway, even when NHA_GATEWAY is present.
            nexthop.hop.gateway = isIpFamily(family) ? addressOf(family, payload) : std::nullopt;
            break;
          case NHA_GROUP:
            // NHA_GROUP is an array of nexthop_grp entries. A size that is not a multiple of the
            // entry size rejects the object; otherwise each member's id is kept in order and the
            // weights are dropped.
            groupWellFormed = payload.size() % sizeof(nexthop_grp) == 0;
            for (std::size_t at = 0; groupWellFormed && at < payload.size(); at += sizeof(nexthop_grp)) {
              nexthop.group.push_back(readStruct<nexthop_grp>(payload.subspan(at))->id);
            }
            break;
          default:
            break;
        }
      });
  // Id 0 names no nexthop object, so such a message is dropped.
  if (!wellFormed || !groupWellFormed || nexthop.id == 0) {
    return std::nullopt;
  }
  return nexthop;
}

}  // namespace netvell
