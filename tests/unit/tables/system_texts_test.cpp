/*
 * Checks the parsers of system text sources: per-interface IGMP, IGMPv6 and IPv6 anycast listings,
 * resolver configuration, udev database entries and sysfs files for a link, and the fallback chain
 * that turns the facts found into a device description. Each function takes text that has already
 * been read and returns plain values, so the tests feed literal file contents and hand-filled
 * LinkRecord and DeviceFacts values.
 */
#include <gtest/gtest.h>
#include <net/if.h>
#include <net/if_arp.h>

#include "link/net/device_description.h"
#include "link/net/proc_net_counts.h"
#include "link/net/resolver_config.h"

namespace netvell {
namespace {

TEST(ProcNetCounts, CountsIgmpGroupsUnderEachDeviceLine) {
  const char* igmp =
      "Idx\tDevice    : Count Querier\tGroup    Users Timer\tReporter\n"
      "1\tlo        :     1      V3\n"
      "\t\t\t\t010000E0     1 0:00000000\t\t0\n"
      "4\teth0      :     3      V3\n"
      "\t\t\t\tFB0000E0     1 0:00000000\t\t0\n"
      "\t\t\t\t0100A8C0     1 0:00000000\t\t0\n"
      "\t\t\t\t010000E0     1 0:00000000\t\t0\n"
      "12\tveth-b    :     0      V2\n";

  // Device lines begin with an index and are followed by tab-indented group lines. The expected
  // counts match the group lines under each device, the header line is skipped, and a device with
  // no group lines still appears with 0.
  const CountsByInterface counts = countIgmpGroups(igmp);

  EXPECT_EQ(counts, (CountsByInterface{{1, 1}, {4, 3}, {12, 0}}));
}

TEST(ProcNetCounts, CountsIndexedLinesOfIgmp6AndAnycast6) {
  const char* igmp6 =
      "1    lo              ff020000000000000000000000000001     1 0000000C 0\n"
      "1    lo              ff010000000000000000000000000001     1 00000008 0\n"
      "4    eth0            ff0200000000000000000001ff000002     1 00000004 0\n"
      "4    eth0            ff020000000000000000000000000001     1 0000000C 0\n"
      "4    eth0            ff010000000000000000000000000001     1 00000008 0\n";
  const char* anycast6 = "5    br0             20010db8000100000000000000000000     1\n";

  // Each line is one entry beginning with the interface index, so index 1 has two lines and index
  // 4 has three; empty text yields an empty map.
  EXPECT_EQ(countIndexedLines(igmp6), (CountsByInterface{{1, 2}, {4, 3}}));
  EXPECT_EQ(countIndexedLines(anycast6), (CountsByInterface{{5, 1}}));
  EXPECT_TRUE(countIndexedLines("").empty());
}

TEST(ResolverConfig, ReadsServersAndSuffixByTheResolversRules) {
  struct Row {
    const char* name;
    const char* text;
    std::size_t ipv4;
    std::size_t ipv6;
    const char* suffix;
  };
  // Only the first three nameserver lines with a parsable address take a place, of either family,
  // and an address with a %scope counts as IPv6. Keywords count only at the start of a line and as
  // whole words. The suffix is the first word of the last search or domain line, and a CR before
  // LF is ignored.
  const Row rows[] = {
      {"empty", "", 0, 0, ""},
      {"both_families", "# written by hand\nnameserver 192.0.2.53\nnameserver\t2001:db8::53\nnameserver fe80::1%eth0\n",
       1, 2, ""},
      {"only_three_are_used", "nameserver 192.0.2.1\nnameserver 192.0.2.2\nnameserver ::1\nnameserver 192.0.2.4\n", 2,
       1, ""},
      {"unparsable_takes_no_place",
       "nameserver resolver.example\nnameserver 192.0.2.1\nnameserver 192.0.2.2\nnameserver 192.0.2.3\n", 3, 0, ""},
      {"keywords_only_at_line_start", " nameserver 192.0.2.1\n;nameserver 192.0.2.2\nnameservers 192.0.2.3\n", 0, 0,
       ""},
      {"first_search_domain", "search lab.example corp.example\nnameserver 192.0.2.1\n", 1, 0, "lab.example"},
      {"last_of_search_and_domain_wins", "search lab.example\ndomain corp.example\n", 0, 0, "corp.example"},
      {"crlf_line_ends", "nameserver 192.0.2.1\r\nsearch lab.example\r\n", 1, 0, "lab.example"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ResolverConfig config = parseResolverConfig(row.text);
    EXPECT_EQ(config.ipv4Servers, row.ipv4);
    EXPECT_EQ(config.ipv6Servers, row.ipv6);
    EXPECT_EQ(config.dnsSuffix, row.suffix);
  }
}

// The udev database is the host's even inside another namespace, where the same index may be
// a veth: its vendor and model count only for the device sysfs shows behind the link.
TEST(DeviceFacts, TakesVendorAndModelFromTheUdevDatabaseOnlyForTheSysfsDevice) {
  const char* data =
      "I:5281123\n"
      "E:ID_NET_NAMING_SCHEME=v252\n"
      "E:ID_VENDOR_FROM_DATABASE=Example Networks GmbH\n"
      "E:ID_MODEL_FROM_DATABASE=EN-1000 Gigabit Ethernet Controller (Copper)\n"
      "E:ID_NET_DRIVER=e1000e\n"
      "E:ID_NET_NAME=enp0s31f6\n"
      "G:systemd\n";
  const char* unnamed = "E:ID_VENDOR_FROM_DATABASE=Example Networks GmbH\nE:ID_NET_DRIVER=e1000e\n";
  struct Row {
    const char* name;
    const char* udev;
    const char* sysfsDriver;
    const char* linkName;
    bool taken;
  };
  // The vendor is taken only when udev's ID_NET_DRIVER equals the sysfs driver and ID_NET_NAME, if
  // present, equals the link's name. With no ID_NET_DRIVER, or an empty sysfs driver, nothing is
  // taken.
  const Row rows[] = {
      {"the same device", data, "e1000e", "enp0s31f6", true},
      {"udev names no link", unnamed, "e1000e", "eth0", true},
      {"a veth: no sysfs device", data, "", "enp0s31f6", false},
      {"another driver", data, "igb", "enp0s31f6", false},
      {"another link's name", data, "e1000e", "enp3s0", false},
      {"udev names no driver", "E:ID_VENDOR_FROM_DATABASE=Example Networks GmbH\n", "e1000e", "eth0", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DeviceFacts facts;
    facts.driver = row.sysfsDriver;
    takeUdevProperties(row.udev, row.linkName, facts);

    EXPECT_EQ(facts.vendor, row.taken ? "Example Networks GmbH" : "");
  }
  DeviceFacts same;
  same.driver = "e1000e";
  takeUdevProperties(data, "enp0s31f6", same);
  EXPECT_EQ(same.model, "EN-1000 Gigabit Ethernet Controller (Copper)");
}

TEST(DeviceFacts, SysfsCountsOnlyWhenIndexAndAddressAreThisLinks) {
  LinkRecord link;
  link.index = 12;
  link.hardwareAddress = {0x02, 0xab, 0x00, 0x10, 0x20, 0x3f};
  LinkRecord tunnel;
  tunnel.index = 3;

  // Both the index text and the address text must match the record, with trailing newlines
  // ignored. A bare newline matches a link that has no hardware address.
  EXPECT_TRUE(sysfsShowsLink("12\n", "02:ab:00:10:20:3f\n", link));
  EXPECT_FALSE(sysfsShowsLink("2\n", "02:ab:00:10:20:3f\n", link));  // another namespace's device
  EXPECT_FALSE(sysfsShowsLink("12\n", "02:ab:00:10:20:40\n", link));
  EXPECT_FALSE(sysfsShowsLink("", "", link));  // no such folder
  EXPECT_TRUE(sysfsShowsLink("3\n", "\n", tunnel));
}

TEST(DeviceFacts, DescriptionFallsBackToTheMostUsefulTextAtHand) {
  LinkRecord ethernet;
  ethernet.type = ARPHRD_ETHER;
  LinkRecord veth = ethernet;
  veth.kind = "veth";
  LinkRecord gre = ethernet;
  gre.kind = "gretap";
  LinkRecord loopback;
  loopback.type = ARPHRD_LOOPBACK;
  loopback.flags = IFF_LOOPBACK;
  LinkRecord tunnel;
  tunnel.type = ARPHRD_NONE;

  struct Row {
    const char* name;
    // This refers to the LinkRecord locals above, which outlive the rows.
    const LinkRecord& link;
    DeviceFacts facts;
    const char* description;
  };
  // The rows follow the fallback order: vendor and model, model alone, Wi-Fi with or without a
  // driver, driver, link kind (veth has its own wording, other kinds are shown as given),
  // loopback, Ethernet type, and last the numeric link type.
  const Row rows[] = {
      {"vendor_and_model", ethernet, {"Example Networks", "EN-1000", "e1000e", false}, "Example Networks EN-1000"},
      {"model_only", ethernet, {"", "EN-1000", "", false}, "EN-1000"},
      {"wifi_with_driver", ethernet, {"", "", "iwlwifi", true}, "Wi-Fi adapter (iwlwifi driver)"},
      {"wifi", ethernet, {"", "", "", true}, "Wi-Fi adapter"},
      {"driver", ethernet, {"", "", "virtio_net", false}, "Network adapter (virtio_net driver)"},
      {"known_kind", veth, {}, "Virtual Ethernet adapter"},
      {"other_kind", gre, {}, "Virtual adapter (gretap)"},
      {"loopback", loopback, {}, "Loopback interface"},
      {"plain_ethernet", ethernet, {}, "Ethernet adapter"},
      {"link_type", tunnel, {}, "Network interface (link type 65534)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(deviceDescription(row.link, row.facts), row.description);
  }
}

}  // namespace
}  // namespace netvell
