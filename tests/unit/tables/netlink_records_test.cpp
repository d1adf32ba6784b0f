/*
 * Feeds hand-built rtnetlink bytes to the record parsers and checks both what they read and what
 * they refuse. Each parse* function takes one whole message and gives an empty optional for
 * anything that is not a complete record of its own type and family. takeDumpDatagram walks a
 * received datagram, appends the messages that carry the expected sequence number to a vector the
 * caller owns, and reports done, error, interrupted and malformed states. dumpRequest and the two
 * lookup builders produce the bytes sent the other way.
 */
#include "link/net/netlink_records.h"

#include <gtest/gtest.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netinet/in.h>
// After the C library's headers, which the kernel's then leave alone.
#include <linux/if.h>
#include <linux/ipv6.h>
#include <linux/nexthop.h>

#include <cerrno>

#include "tests/unit/tables/netlink_builder.h"

namespace netvell {
namespace {

using testing::addressHeader;
using testing::attribute;
using testing::Bytes;
using testing::bytesOf;
using testing::doneMessage;
using testing::errorMessage;
using testing::ipBytes;
using testing::joined;
using testing::linkHeader;
using testing::message;
using testing::nexthop;
using testing::nexthopHeader;
using testing::routeHeader;
using testing::text;
using testing::cacheTimes;
using testing::neighbourHeader;

// IFLA_AF_SPEC holding IPv6 state whose disable_ipv6 setting is `disabled`.
Bytes ipv6State(std::int32_t disabled) {
  // IFLA_INET6_CONF is an array of int32 indexed by the DEVCONF_ enumeration, so every setting is
  // zero except disable_ipv6. An empty AF_INET entry comes first, so the parser has to step past
  // another family to reach AF_INET6.
  std::vector<std::int32_t> settings(DEVCONF_MAX, 0);
  settings[DEVCONF_DISABLE_IPV6] = disabled;
  Bytes conf(settings.size() * sizeof(std::int32_t));
  std::memcpy(conf.data(), settings.data(), conf.size());
  return attribute(IFLA_AF_SPEC,
                   joined({attribute(AF_INET, {}), attribute(AF_INET6, attribute(IFLA_INET6_CONF, conf))}));
}

TEST(LinkMessage, ReadsEveryPropertyTheListingsUse) {
  const Bytes bytes =
      message(RTM_NEWLINK, linkHeader(7, ARPHRD_ETHER, IFF_UP | IFF_BROADCAST | IFF_MULTICAST),
              joined({attribute(IFLA_IFNAME, text("veth-a")), attribute(IFLA_IFALIAS, text("Werkstatt \xC3\xBC")),
                      attribute(IFLA_ADDRESS, {0x02, 0x11, 0x22, 0x33, 0x44, 0x55}),
                      attribute(IFLA_MTU, bytesOf(1400u)), attribute(IFLA_OPERSTATE, {IF_OPER_UP}),
                      attribute(IFLA_LINKINFO, attribute(IFLA_INFO_KIND, text("veth"))),
                      attribute(IFLA_MASTER, bytesOf(4u)), ipv6State(0)}));

  // The message mixes flat attributes with nested ones (the kind inside IFLA_LINKINFO, the IPv6
  // state inside IFLA_AF_SPEC), so this one parse covers both levels.
  const auto link = parseLinkMessage(bytes);

  ASSERT_TRUE(link);
  // The buffer holds exactly one message, so the recorded length must equal the whole buffer.
  EXPECT_EQ(link->messageLength, bytes.size());
  EXPECT_EQ(link->index, 7u);
  EXPECT_EQ(link->type, ARPHRD_ETHER);
  EXPECT_EQ(link->flags, unsigned{IFF_UP | IFF_BROADCAST | IFF_MULTICAST});
  EXPECT_EQ(link->name, "veth-a");
  // The alias is compared byte for byte, so its UTF-8 sequence must come through unchanged.
  EXPECT_EQ(link->alias, "Werkstatt \xC3\xBC");
  EXPECT_EQ(link->kind, "veth");
  EXPECT_EQ(link->hardwareAddress, (Bytes{0x02, 0x11, 0x22, 0x33, 0x44, 0x55}));
  EXPECT_EQ(link->mtu, 1400u);
  EXPECT_EQ(link->operState, IF_OPER_UP);
  EXPECT_TRUE(link->ipv6Enabled);
  EXPECT_EQ(link->master, 4u);
}

TEST(LinkMessage, Ipv6IsEnabledOnlyWithIpv6StateAndDisableOff) {
  struct Row {
    const char* name;
    Bytes afSpec;
    bool enabled;
  };
  // The rows pin down the rule: an AF_INET6 entry with no IFLA_INET6_CONF counts as enabled, while
  // a missing IFLA_AF_SPEC, or one that holds only AF_INET, counts as disabled.
  const Row rows[] = {
      {"no_af_spec", {}, false},
      {"ipv4_only", attribute(IFLA_AF_SPEC, attribute(AF_INET, {})), false},
      {"ipv6_without_settings", attribute(IFLA_AF_SPEC, attribute(AF_INET6, {})), true},
      {"ipv6_disabled", ipv6State(1), false},
      {"ipv6_enabled", ipv6State(0), true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto link = parseLinkMessage(
        message(RTM_NEWLINK, linkHeader(2, ARPHRD_ETHER, 0), joined({attribute(IFLA_IFNAME, text("x")), row.afSpec})));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->ipv6Enabled, row.enabled);
  }
}

TEST(LinkMessage, RejectsWhatIsNoWholeLinkRecord) {
  const Bytes good = message(RTM_NEWLINK, linkHeader(3, ARPHRD_ETHER, 0), attribute(IFLA_IFNAME, text("eth0")));
  ASSERT_TRUE(parseLinkMessage(good));

  Bytes overrunning = good;
  // Offset 32 is the low byte of the first rtattr's rta_len on a little-endian host; setting it to
  // 64 claims far more than the 12 bytes that remain.
  overrunning[sizeof(nlmsghdr) + sizeof(ifinfomsg)] = 0x40;  // attribute length past the end
  Bytes cut = good;
  // Dropping four bytes leaves nlmsg_len claiming more than the buffer holds.
  cut.resize(cut.size() - 4);
  // These are the same bytes as a link message but typed RTM_NEWADDR, so only the type check can
  // reject it.
  const Bytes otherType = message(RTM_NEWADDR, linkHeader(3, ARPHRD_ETHER, 0), attribute(IFLA_IFNAME, text("eth0")));
  // A link message without IFLA_IFNAME counts as incomplete.
  const Bytes nameless = message(RTM_NEWLINK, linkHeader(3, ARPHRD_ETHER, 0), {});

  EXPECT_FALSE(parseLinkMessage(overrunning));
  EXPECT_FALSE(parseLinkMessage(cut));
  EXPECT_FALSE(parseLinkMessage(otherType));
  EXPECT_FALSE(parseLinkMessage(nameless));
}

TEST(AddressMessage, PrefersTheLocalAddressOverThePeer) {
  const auto pointToPoint = parseAddressMessage(message(RTM_NEWADDR, addressHeader(AF_INET, 4, 32),
                                                        joined({attribute(IFA_ADDRESS, ipBytes(AF_INET, "10.9.0.2")),
                                                                attribute(IFA_LOCAL, ipBytes(AF_INET, "10.9.0.1"))})));
  // With no IFA_LOCAL, as for this IPv6 address, IFA_ADDRESS is the one read.
  const auto ipv6 = parseAddressMessage(
      message(RTM_NEWADDR, addressHeader(AF_INET6, 5, 64), attribute(IFA_ADDRESS, ipBytes(AF_INET6, "fe80::1"))));

  ASSERT_TRUE(pointToPoint);
  EXPECT_EQ(pointToPoint->index, 4u);
  EXPECT_EQ(pointToPoint->prefixLength, 32);
  EXPECT_EQ(pointToPoint->address.text(), "10.9.0.1");
  ASSERT_TRUE(ipv6);
  EXPECT_EQ(ipv6->address.family, AF_INET6);
  EXPECT_EQ(ipv6->address.text(), "fe80::1");
}

TEST(AddressMessage, SkipsOtherFamiliesAndWrongSizes) {
  EXPECT_FALSE(parseAddressMessage(
      message(RTM_NEWADDR, addressHeader(AF_PACKET, 4, 0), attribute(IFA_ADDRESS, {1, 2, 3, 4, 5, 6}))));
  // The 16 bytes of an IPv6 address in an AF_INET record are the wrong size, so the record is
  // refused.
  EXPECT_FALSE(parseAddressMessage(
      message(RTM_NEWADDR, addressHeader(AF_INET, 4, 24), attribute(IFA_LOCAL, ipBytes(AF_INET6, "::1")))));
}

TEST(RouteMessage, ReadsADefaultRouteWithGatewayAndMetric) {
  // No RTA_DST and a destination length of 0 make a default route, so the destination reads as the
  // all-zero address of the header's family. RTA_GATEWAY and RTA_OIF at the top level form the
  // route's single hop.
  const auto route = parseRouteMessage(message(
      RTM_NEWROUTE, routeHeader(AF_INET, 0, RT_TABLE_MAIN),
      joined({attribute(RTA_TABLE, bytesOf(std::uint32_t{RT_TABLE_MAIN})), attribute(RTA_PRIORITY, bytesOf(100u)),
              attribute(RTA_GATEWAY, ipBytes(AF_INET, "192.0.2.1")), attribute(RTA_OIF, bytesOf(3u))})));

  ASSERT_TRUE(route);
  EXPECT_EQ(route->table, unsigned{RT_TABLE_MAIN});
  EXPECT_EQ(route->priority, 100u);
  EXPECT_EQ(route->destinationLength, 0);
  EXPECT_TRUE(route->destination.isZero());
  EXPECT_EQ(route->destination.text(), "0.0.0.0");
  ASSERT_EQ(route->hops.size(), 1u);
  EXPECT_EQ(route->hops[0].index, 3u);
  ASSERT_TRUE(route->hops[0].gateway);
  EXPECT_EQ(route->hops[0].gateway->text(), "192.0.2.1");
}

TEST(RouteMessage, TakesTheTableAttributeOverTheHeaderAndReadsMultipathHops) {
  // rtm_table holds only 8 bits, so table 1000 can exist only in RTA_TABLE; the parser must prefer
  // the attribute over the header's RT_TABLE_COMPAT.
  const auto route = parseRouteMessage(message(
      RTM_NEWROUTE, routeHeader(AF_INET6, 48, RT_TABLE_COMPAT),
      joined({attribute(RTA_TABLE, bytesOf(1000u)), attribute(RTA_DST, ipBytes(AF_INET6, "2001:db8:1::")),
              attribute(RTA_MULTIPATH,
                        joined({nexthop(4, attribute(RTA_GATEWAY, ipBytes(AF_INET6, "fe80::4"))), nexthop(6, {})}))})));

  ASSERT_TRUE(route);
  EXPECT_EQ(route->table, 1000u);
  EXPECT_EQ(route->destination.text(), "2001:db8:1::");
  // Each rtnexthop in RTA_MULTIPATH becomes one hop, in order. The second hop has no nested
  // attributes, so its gateway stays empty.
  ASSERT_EQ(route->hops.size(), 2u);
  EXPECT_EQ(route->hops[0].index, 4u);
  EXPECT_EQ(route->hops[0].gateway->text(), "fe80::4");
  EXPECT_EQ(route->hops[1].index, 6u);
  EXPECT_FALSE(route->hops[1].gateway);
}

TEST(RouteMessage, ReadsTheScopeAndTheNexthopObjectItIsBuiltOn) {
  rtmsg header = routeHeader(AF_INET, 24, RT_TABLE_MAIN);
  // The scope lives only in the header, so it is set after routeHeader, which leaves it zero.
  header.rtm_scope = RT_SCOPE_LINK;
  const auto route = parseRouteMessage(message(RTM_NEWROUTE, header,
                                               joined({attribute(RTA_DST, ipBytes(AF_INET, "192.0.2.0")),
                                                       attribute(RTA_NH_ID, bytesOf(17u))})));

  ASSERT_TRUE(route);
  EXPECT_EQ(route->scope, RT_SCOPE_LINK);
  EXPECT_EQ(route->nexthopId, 17u);
  // A route that names a nexthop object by RTA_NH_ID carries no RTA_OIF or RTA_GATEWAY, so it has
  // no hops of its own.
  EXPECT_TRUE(route->hops.empty());
}

TEST(NexthopMessage, ReadsSingleNexthopsAndGroups) {
  const auto single = parseNexthopMessage(
      message(RTM_NEWNEXTHOP, nexthopHeader(AF_INET),
              joined({attribute(NHA_ID, bytesOf(5u)), attribute(NHA_OIF, bytesOf(3u)),
                      attribute(NHA_GATEWAY, ipBytes(AF_INET, "192.0.2.1"))})));
  // A group has family AF_UNSPEC and lists its members as nexthop_grp entries. Only their ids are
  // kept, so weights 1 and 2 do not show in the result.
  const auto group = parseNexthopMessage(
      message(RTM_NEWNEXTHOP, nexthopHeader(AF_UNSPEC),
              joined({attribute(NHA_ID, bytesOf(9u)),
                      attribute(NHA_GROUP, joined({bytesOf(nexthop_grp{5, 1, 0, 0}), bytesOf(nexthop_grp{6, 2, 0, 0})})),
                      attribute(NHA_GROUP_TYPE, bytesOf(std::uint16_t{NEXTHOP_GRP_TYPE_MPATH}))})));

  ASSERT_TRUE(single);
  EXPECT_EQ(single->id, 5u);
  EXPECT_EQ(single->hop.index, 3u);
  ASSERT_TRUE(single->hop.gateway);
  EXPECT_EQ(single->hop.gateway->text(), "192.0.2.1");
  EXPECT_TRUE(single->group.empty());
  ASSERT_TRUE(group);
  EXPECT_EQ(group->id, 9u);
  EXPECT_EQ(group->group, (std::vector<std::uint32_t>{5, 6}));
  EXPECT_FALSE(group->hop.gateway);
}

TEST(NexthopMessage, RejectsWhatIsNoWholeNexthopObject) {
  // Two bytes more than one entry is not a whole number of nexthop_grp entries, so the group
  // cannot be read.
  const Bytes cutGroup(sizeof(nexthop_grp) + 2, 0);
  const std::pair<const char*, Bytes> rows[] = {
      {"no id", message(RTM_NEWNEXTHOP, nexthopHeader(AF_INET), attribute(NHA_OIF, bytesOf(3u)))},
      {"group cut short",
       message(RTM_NEWNEXTHOP, nexthopHeader(AF_UNSPEC), joined({attribute(NHA_ID, bytesOf(9u)), attribute(NHA_GROUP, cutGroup)}))},
      {"another type", message(RTM_NEWROUTE, nexthopHeader(AF_INET), attribute(NHA_ID, bytesOf(9u)))},
  };
  for (const auto& [name, bytes] : rows) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(parseNexthopMessage(bytes));
  }
}

TEST(RouteMessage, SkipsMulticastRoutingFamilies) {
  // RTNL_FAMILY_IPMR is a multicast routing family; the route is refused on its family alone.
  EXPECT_FALSE(parseRouteMessage(message(RTM_NEWROUTE, routeHeader(RTNL_FAMILY_IPMR, 32, RT_TABLE_DEFAULT), {})));
}

TEST(DumpDatagram, CollectsTheDumpsMessagesUntilDone) {
  const Bytes first =
      message(RTM_NEWLINK, linkHeader(1, ARPHRD_LOOPBACK, IFF_LOOPBACK), attribute(IFLA_IFNAME, text("lo")));
  // Sequence 7 differs from the dump's sequence 1, so this message is dropped from the middle of
  // the datagram while the ones around it are kept.
  const Bytes stale =
      message(RTM_NEWLINK, linkHeader(9, ARPHRD_ETHER, 0), attribute(IFLA_IFNAME, text("old")), NLM_F_MULTI, 7);
  const Bytes second = message(RTM_NEWLINK, linkHeader(2, ARPHRD_ETHER, 0), attribute(IFLA_IFNAME, text("eth0")));
  std::vector<Bytes> messages;

  // Messages build up in the caller's vector across datagrams, and done only turns true with the
  // NLMSG_DONE datagram.
  const DumpProgress going = takeDumpDatagram(joined({first, stale, second}), 1, messages);
  const DumpProgress ended = takeDumpDatagram(doneMessage(0), 1, messages);

  EXPECT_FALSE(going.done);
  EXPECT_TRUE(ended.done);
  EXPECT_EQ(ended.error, 0);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], first);
  EXPECT_EQ(messages[1], second);
}

TEST(DumpDatagram, ReportsTheKernelsErrorsAndInterruptions) {
  std::vector<Bytes> messages;
  // The kernel sends negated errno values, and DumpProgress.error holds the positive errno, so
  // -EPERM reads back as EPERM. This holds for NLMSG_ERROR and for a failed NLMSG_DONE alike.
  const DumpProgress refused = takeDumpDatagram(errorMessage(-EPERM), 1, messages);
  const DumpProgress failedAtEnd = takeDumpDatagram(doneMessage(-ENOBUFS), 1, messages);
  // NLM_F_DUMP_INTR on a data message sets interrupted without ending the dump.
  const DumpProgress interrupted = takeDumpDatagram(
      message(RTM_NEWADDR, addressHeader(AF_INET, 2, 24), {}, NLM_F_MULTI | NLM_F_DUMP_INTR), 1, messages);
  Bytes cut = doneMessage(0);
  // Ten bytes are fewer than one 16-byte nlmsghdr, so the datagram is malformed.
  cut.resize(10);
  const DumpProgress malformed = takeDumpDatagram(cut, 1, messages);

  EXPECT_TRUE(refused.done);
  EXPECT_EQ(refused.error, EPERM);
  EXPECT_TRUE(failedAtEnd.done);
  EXPECT_EQ(failedAtEnd.error, ENOBUFS);
  EXPECT_TRUE(interrupted.interrupted);
  EXPECT_FALSE(interrupted.done);
  EXPECT_TRUE(malformed.malformed);
}

TEST(DumpRequest, AsksForADumpWithTheTypesFamilyHeader) {
  struct Row {
    const char* name;
    std::uint16_t type;
    std::size_t familyHeader;
  };
  const Row rows[] = {{"link", RTM_GETLINK, sizeof(ifinfomsg)},
                      {"address", RTM_GETADDR, sizeof(ifaddrmsg)},
                      {"route", RTM_GETROUTE, sizeof(rtmsg)},
                      {"nexthop", RTM_GETNEXTHOP, sizeof(nhmsg)}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A dump request carries no attributes, only the netlink header and a family header with its
    // first byte set. Each of these family structs begins with its family byte.
    const Bytes request = dumpRequest(row.type, AF_INET6, 42);
    nlmsghdr header{};
    std::memcpy(&header, request.data(), sizeof header);
    EXPECT_EQ(header.nlmsg_len, request.size());
    EXPECT_EQ(request.size(), sizeof(nlmsghdr) + row.familyHeader);
    EXPECT_EQ(header.nlmsg_type, row.type);
    EXPECT_EQ(header.nlmsg_flags, NLM_F_REQUEST | NLM_F_DUMP);
    EXPECT_EQ(header.nlmsg_seq, 42u);
    EXPECT_EQ(request[sizeof header], AF_INET6);
  }
}

// ---- Single lookups: neighbour entries and the requests for one route or one entry ----

TEST(NeighbourMessage, ReadsStateAddressesAndTimes) {
  // The flags are 0 rather than NLM_F_MULTI, as in the answer to a single lookup. NDA_CACHEINFO's
  // confirmed, used and updated fields map in that order to confirmedAgo, usedAgo and updatedAgo.
  const Bytes bytes = message(RTM_NEWNEIGH, neighbourHeader(AF_INET, 4, NUD_DELAY, NTF_ROUTER),
                              joined({attribute(NDA_DST, ipBytes(AF_INET, "10.77.1.31")),
                                      attribute(NDA_LLADDR, {0x02, 0, 0, 0, 0, 0x31}),
                                      attribute(NDA_PROBES, bytesOf(0u)),
                                      attribute(NDA_CACHEINFO, bytesOf(cacheTimes(1200, 3, 40)))}),
                              0);

  const auto neighbour = parseNeighbourMessage(bytes);

  ASSERT_TRUE(neighbour);
  EXPECT_EQ(neighbour->family, AF_INET);
  EXPECT_EQ(neighbour->index, 4u);
  EXPECT_EQ(neighbour->state, NUD_DELAY);
  EXPECT_EQ(neighbour->flags, NTF_ROUTER);
  ASSERT_TRUE(neighbour->destination);
  EXPECT_EQ(neighbour->destination->text(), "10.77.1.31");
  EXPECT_EQ(neighbour->linkAddress, (Bytes{0x02, 0, 0, 0, 0, 0x31}));
  ASSERT_TRUE(neighbour->times);
  EXPECT_EQ(neighbour->times->confirmedAgo, 1200u);
  EXPECT_EQ(neighbour->times->usedAgo, 3u);
  EXPECT_EQ(neighbour->times->updatedAgo, 40u);

  // An incomplete entry has no NDA_LLADDR and no NDA_CACHEINFO, so linkAddress is empty and times
  // is absent rather than zero.
  const auto unresolved = parseNeighbourMessage(message(RTM_NEWNEIGH, neighbourHeader(AF_INET, 4, NUD_INCOMPLETE),
                                                        attribute(NDA_DST, ipBytes(AF_INET, "10.77.1.99")), 0));
  ASSERT_TRUE(unresolved);
  EXPECT_TRUE(unresolved->linkAddress.empty());
  EXPECT_FALSE(unresolved->times);
}

TEST(NeighbourMessage, RejectsWhatIsNoWholeNeighbourRecord) {
  const Bytes destination = attribute(NDA_DST, ipBytes(AF_INET, "10.77.1.31"));
  const Bytes good = message(RTM_NEWNEIGH, neighbourHeader(AF_INET, 4, NUD_REACHABLE), destination, 0);
  ASSERT_TRUE(parseNeighbourMessage(good));

  Bytes overrunning = good;
  overrunning[sizeof(nlmsghdr) + sizeof(ndmsg)] = 0x40;  // attribute length past the end
  struct Row {
    const char* name;
    Bytes bytes;
  };
  // Each row breaks one rule: the attribute bounds, the message type, the family (AF_BRIDGE
  // entries are refused), a nonzero interface index, a destination of the family's size, and a
  // whole nda_cacheinfo (here only 4 bytes).
  const Row rows[] = {
      {"attribute past its area", overrunning},
      {"another type", message(RTM_NEWROUTE, neighbourHeader(AF_INET, 4, NUD_REACHABLE), destination, 0)},
      {"bridge entry", message(RTM_NEWNEIGH, neighbourHeader(AF_BRIDGE, 4, NUD_REACHABLE), {}, 0)},
      {"no interface", message(RTM_NEWNEIGH, neighbourHeader(AF_INET, 0, NUD_REACHABLE), destination, 0)},
      {"destination of the wrong size",
       message(RTM_NEWNEIGH, neighbourHeader(AF_INET, 4, NUD_REACHABLE), attribute(NDA_DST, {10, 77, 1}), 0)},
      {"times cut short", message(RTM_NEWNEIGH, neighbourHeader(AF_INET, 4, NUD_REACHABLE),
                                  joined({destination, attribute(NDA_CACHEINFO, bytesOf(1200u))}), 0)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_FALSE(parseNeighbourMessage(row.bytes));
  }
}

TEST(LookupRequest, AsksForOneRecordOfOneAddressAndAnAcknowledgement) {
  const std::uint32_t destination = htonl(0x0A4D011Fu);  // 10.77.1.31
  struct Row {
    const char* name;
    Bytes request;
    std::uint16_t type;
    std::size_t familyHeader;
    std::uint16_t destinationType;
  };
  const Row rows[] = {{"route", routeLookupRequest(destination, 7), RTM_GETROUTE, sizeof(rtmsg), RTA_DST},
                      {"neighbour", neighbourLookupRequest(destination, 4, 7), RTM_GETNEIGH, sizeof(ndmsg), NDA_DST}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    nlmsghdr header{};
    std::memcpy(&header, row.request.data(), sizeof header);
    EXPECT_EQ(header.nlmsg_len, row.request.size());
    EXPECT_EQ(header.nlmsg_type, row.type);
    EXPECT_EQ(header.nlmsg_flags, NLM_F_REQUEST | NLM_F_ACK);
    EXPECT_EQ(header.nlmsg_seq, 7u);
    EXPECT_EQ(row.request[sizeof header], AF_INET);
    // Attributes start after the family header rounded up to four bytes. rtmsg and ndmsg are both
    // 12 bytes, so the destination attribute sits at 16 + 12 = 28 and the request is 28 + 4 + 4 =
    // 36 bytes.
    const std::size_t attributeAt = sizeof header + ((row.familyHeader + 3) & ~std::size_t{3});
    ASSERT_EQ(row.request.size(), attributeAt + sizeof(rtattr) + sizeof destination);
    rtattr attributeHeader{};
    std::memcpy(&attributeHeader, row.request.data() + attributeAt, sizeof attributeHeader);
    EXPECT_EQ(attributeHeader.rta_type, row.destinationType);
    EXPECT_EQ(attributeHeader.rta_len, sizeof(rtattr) + sizeof destination);
    std::uint32_t asked = 0;
    std::memcpy(&asked, row.request.data() + attributeAt + sizeof(rtattr), sizeof asked);
    // The address comes back exactly as given, still in network byte order.
    EXPECT_EQ(asked, destination);
  }
  // Beyond the shared fields, a route lookup sets a prefix length of 32 and a neighbour lookup
  // sets the interface index it was given.
  rtmsg route{};
  std::memcpy(&route, routeLookupRequest(destination, 7).data() + sizeof(nlmsghdr), sizeof route);
  EXPECT_EQ(route.rtm_dst_len, 32) << "the route to this one address";
  ndmsg neighbour{};
  std::memcpy(&neighbour, neighbourLookupRequest(destination, 4, 7).data() + sizeof(nlmsghdr), sizeof neighbour);
  EXPECT_EQ(neighbour.ndm_ifindex, 4);
}

// A lookup's answer is one record, then an acknowledgement (an error message with result 0).
TEST(LookupAnswer, EndsWithTheAcknowledgementOrTheError) {
  std::vector<Bytes> messages;
  const Bytes record = message(RTM_NEWNEIGH, neighbourHeader(AF_INET, 4, NUD_REACHABLE),
                               attribute(NDA_DST, ipBytes(AF_INET, "10.77.1.31")), 0);
  // The record is collected without ending the exchange; only the acknowledgement that follows
  // sets done, with error 0.
  const DumpProgress afterRecord = takeDumpDatagram(record, 1, messages);
  const DumpProgress afterAck = takeDumpDatagram(errorMessage(0), 1, messages);
  EXPECT_FALSE(afterRecord.done);
  EXPECT_TRUE(afterAck.done);
  EXPECT_EQ(afterAck.error, 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(parseNeighbourMessage(messages[0]));

  messages.clear();
  // When nothing matches, the negated errno arrives alone and nothing is collected.
  const DumpProgress none = takeDumpDatagram(errorMessage(-ENOENT), 1, messages);
  EXPECT_TRUE(none.done);
  EXPECT_EQ(none.error, ENOENT);
  EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace netvell
