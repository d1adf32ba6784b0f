/*
 * Checks how XportManager::resolveAdapter picks an adapter from the fake interface tables by exact
 * friendly name and records it as a NetworkAdapter: a multi-line description, the first unicast
 * address if it is IPv4, prefix entries three and four, and the interface index. Each test fills
 * tables.addresses, sometimes a listing result or error texts, calls resolveFor with a name and IP
 * version, and reads getAdapter, getTraceLog and getErrorLog. Most rows change one field of the
 * wired() adapter. A call that finds nothing leaves an empty record, and a failed listing appends
 * to the error log.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "link/net/address_text.h"
#include "link/xport_manager.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/fake_interface_tables.h"
#include "tests/fakes/fake_socket_layer.h"

namespace netvell {
namespace {

using testing::FakeClock;
using testing::FakeErrorText;
using testing::FakeInterfaceTables;
using testing::FakeSocketLayer;

// Trace text written at the start of each IPv4 resolve; the recorded description begins with the
// same line.
const std::string kInetHeader = "Calling GetAdaptersAddresses function with family = AF_INET\n";

// The walk writes IPv4 entries itself, so their platform text stays empty here.
ListedAddress v4(const char* dotted) { return ListedAddress{true, inetAddr(dotted), ""}; }
// IPv6 entries carry the listing's own text and no IPv4 number.
ListedAddress v6(const char* text) { return ListedAddress{false, 0, text}; }

// The base adapter; its values give the expected description in the first test line for line, e.g.
// length 376 and flags 453 printed as given.
AdapterAddresses wired() {
  AdapterAddresses a;
  a.length = 376;
  a.ifIndex = 7;
  a.adapterName = "enp3s0";
  a.friendlyName = "Ethernet";
  a.description = "Wired adapter";
  a.dnsSuffix = "office.lan";
  a.unicast = {v4("192.168.10.20"), v6("fe80::21a:2bff:fe3c:4d5e")};
  a.multicastCount = 2;
  a.dnsServerCount = 1;
  a.physicalAddress = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
  a.flags = 453;
  a.mtu = 1500;
  a.ifType = 6;
  a.operStatus = 1;
  a.ipv6IfIndex = 7;
  // Sixteen zone indices; the description prints each in lowercase hex followed by a space, so
  // 0x1a shows as 1a and 0x10 as 10.
  a.zoneIndices = {7, 7, 0x1a, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10};
  a.prefixes = {v6("fe80::"), v4("192.168.10.0"), v4("192.168.10.20"), v4("192.168.10.255"),
                v4("224.0.0.0")};
  return a;
}

// A copy of wired() under other names, so only the name decides whether it matches.
AdapterAddresses named(std::string friendlyName, std::string adapterName) {
  AdapterAddresses a = wired();
  a.friendlyName = std::move(friendlyName);
  a.adapterName = std::move(adapterName);
  return a;
}

class ResolveAdapterTest : public ::testing::Test {
 protected:
  // Clears whatever the manager logged while it was built, so each test sees only what its own
  // calls wrote.
  void SetUp() override { manager.takeErrorLog(); }  // the missing configuration file

  int resolveFor(const std::string& friendlyName, int ipVersion = 4) {
    manager.setNicFriendlyName(friendlyName);
    return manager.resolveAdapter(ipVersion);
  }

  FakeSocketLayer sockets;
  FakeClock clock;
  FakeInterfaceTables tables;
  FakeErrorText errorText;
  // Declared after the fakes, so in declaration order they exist before the manager that refers to
  // them is built.
  XportManager manager{LinkPorts{sockets, clock, tables, errorText}};
};

TEST_F(ResolveAdapterTest, RecordsTheMatchingAdapterWithItsFullDescription) {
  tables.addresses = {named("Loopback", "lo"), wired(), named("Wireless", "wlan0")};

  // The loopback adapter listed first does not match; the wired one in second place does.
  ASSERT_EQ(resolveFor("Ethernet"), 1);

  const NetworkAdapter recorded = manager.getAdapter();
  // wired() sets no anycast count, so that line reads No Anycast Addresses, while its two unicast
  // entries give a count of 2.
  EXPECT_EQ(recorded.getDetails(),
            kInetHeader +
                "\tLength of the IP_ADAPTER_ADDRESS struct: 376\n"
                "\tIfIndex (IPv4 interface): 7\n"
                "\tFriendly name: Ethernet\n"
                "\tAdapter name: enp3s0\n"
                "\tDescription: Wired adapter\n"
                "\tNumber of Unicast Addresses: 2\n"
                "\tNo Anycast Addresses\n"
                "\tNumber of Multicast Addresses: 2\n"
                "\tNumber of DNS Server Addresses: 1\n"
                "\tDNS Suffix: office.lan\n"
                "\tPhysical address: 00-1A-2B-3C-4D-5E\n"
                "\tFlags: 453\n"
                "\tMtu: 1500\n"
                "\tIfType: 6\n"
                "\tOperStatus: 1\n"
                "\tIpv6IfIndex (IPv6 interface): 7\n"
                "\tZoneIndices (hex): 7 7 1a 0 0 0 0 0 0 0 0 0 0 0 0 10 \n"
                "\tNumber of IP Adapter Prefix entries: 5\n"
                "\n");
  EXPECT_EQ(recorded.getFriendlyName(), "Ethernet");
  EXPECT_EQ(recorded.getAdapterId(), "enp3s0");
  EXPECT_EQ(recorded.getDescription(), "Wired adapter");
  EXPECT_EQ(recorded.getIpAddress(), "192.168.10.20");
  EXPECT_EQ(recorded.getPrefix3Address(), "192.168.10.255");
  EXPECT_EQ(recorded.getPrefix4Address(), "224.0.0.0");
  EXPECT_EQ(recorded.getInterfaceIndex(), 7u) << "the sockets are tied to this adapter";
  EXPECT_EQ(manager.getTraceLog(), kInetHeader);
  EXPECT_EQ(manager.getErrorLog(), "");
  // Exactly one listing was asked for, and with the IPv4 family.
  EXPECT_EQ(tables.requestedFamilies, std::vector<ListingFamily>{ListingFamily::Inet});
}

// Each row changes the recorded adapter and names lines its description must and must not hold.
TEST_F(ResolveAdapterTest, DescriptionLinesFollowTheAdapterProperties) {
  struct Row {
    const char* name;
    std::function<void(AdapterAddresses&)> change;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const std::vector<Row> rows = {
      {"no physical address", [](AdapterAddresses& a) { a.physicalAddress.clear(); },
       {"\tDNS Suffix: office.lan\n\tFlags: 453\n"},
       {"Physical address"}},
      {"one-byte physical address", [](AdapterAddresses& a) { a.physicalAddress = {0x0A}; },
       {"\tPhysical address: 0A\n"},
       {}},
      {"eight-byte physical address",
       [](AdapterAddresses& a) { a.physicalAddress = {0xFF, 0, 1, 0xAB, 0xCD, 0xEF, 0x10, 0x9}; },
       {"\tPhysical address: FF-00-01-AB-CD-EF-10-09\n"},
       {}},
      {"empty lists",
       [](AdapterAddresses& a) {
         // With every list empty the counts turn into No lines, but the prefix count still prints
         // as a number, 0.
         a.unicast.clear();
         a.multicastCount = 0;
         a.dnsServerCount = 0;
         a.prefixes.clear();
       },
       {"\tNo Unicast Addresses\n\tNo Anycast Addresses\n\tNo Multicast Addresses\n"
        "\tNo DNS Server Addresses\n",
        "\tNumber of IP Adapter Prefix entries: 0\n\n"},
       {"Number of Unicast"}},
      {"anycast addresses", [](AdapterAddresses& a) { a.anycastCount = 3; },
       {"\tNumber of Anycast Addresses: 3\n"},
       {"No Anycast"}},
      {"values past 31 bits",
       [](AdapterAddresses& a) {
         // Length, flags, ifType and operStatus print as signed 32-bit values, so 0x80000000 shows
         // as -2147483648 and 0xFFFFFFFF flags as -1; the indices and MTU print unsigned,
         // 4294967295.
         a.length = 0x80000000u;
         a.ifIndex = 0xFFFFFFFFu;
         a.flags = 0xFFFFFFFFu;
         a.mtu = 0xFFFFFFFFu;
         a.ifType = 0xFFFFFFFEu;
         a.operStatus = 0x80000001u;
         a.ipv6IfIndex = 0xFFFFFFFFu;
         a.zoneIndices.fill(0xFFFFFFFFu);
       },
       {"struct: -2147483648\n", "\tIfIndex (IPv4 interface): 4294967295\n", "\tFlags: -1\n",
        "\tMtu: 4294967295\n", "\tIfType: -2\n", "\tOperStatus: -2147483647\n",
        "\tIpv6IfIndex (IPv6 interface): 4294967295\n",
        "\tZoneIndices (hex): ffffffff ffffffff ffffffff ffffffff ffffffff ffffffff ffffffff "
        "ffffffff ffffffff ffffffff ffffffff ffffffff ffffffff ffffffff ffffffff ffffffff \n"},
       {}},
      {"texts far longer than 260 bytes",
       [](AdapterAddresses& a) {
         // Texts this long must come through whole in the description, not cut.
         a.description = std::string(1000, 'd');
         a.dnsSuffix = std::string(700, 's');
       },
       {"\tDescription: " + std::string(1000, 'd') + "\n",
        "\tDNS Suffix: " + std::string(700, 's') + "\n"},
       {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    AdapterAddresses listed = wired();
    row.change(listed);
    tables.addresses = {listed};
    ASSERT_EQ(resolveFor("Ethernet"), 1);
    const std::string details = manager.getAdapter().getDetails();
    for (const std::string& line : row.present) {
      EXPECT_NE(details.find(line), std::string::npos) << "missing: " << line;
    }
    for (const std::string& text : row.absent) {
      EXPECT_EQ(details.find(text), std::string::npos) << "unexpected: " << text;
    }
    // Whatever a row changed, the description starts with the trace header and ends with a blank
    // line.
    EXPECT_EQ(details.rfind(kInetHeader, 0), 0u);
    EXPECT_TRUE(details.ends_with("\n\n"));
  }
}

TEST_F(ResolveAdapterTest, RecordsTheFirstUnicastAddressOnlyWhenItIsIpv4) {
  struct Row {
    const char* name;
    std::vector<ListedAddress> unicast;
    std::string ipAddress;
  };
  const std::vector<Row> rows = {
      {"no unicast address", {}, ""},
      {"IPv4 first", {v4("10.0.0.1"), v4("10.0.0.2")}, "10.0.0.1"},
      {"IPv6 first", {v6("fe80::1"), v4("10.0.0.2")}, ""},
  };
  // Only the first unicast entry is looked at: an IPv6 entry first leaves the IP address empty
  // even though an IPv4 one follows.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    AdapterAddresses listed = wired();
    listed.unicast = row.unicast;
    tables.addresses = {listed};
    EXPECT_EQ(resolveFor("Ethernet"), 1);
    EXPECT_EQ(manager.getAdapter().getIpAddress(), row.ipAddress);
    EXPECT_EQ(manager.getAdapter().getFriendlyName(), "Ethernet");
  }
}

TEST_F(ResolveAdapterTest, RecordsPrefixEntriesThreeAndFour) {
  struct Row {
    const char* name;
    std::vector<ListedAddress> prefixes;
    std::string countLine;
    std::string prefix3;
    std::string prefix4;
  };
  // first(n) keeps the first n of six IPv4 prefixes, so zero-based position k holds 10.0.0.k.
  const auto first = [](std::size_t count) {
    std::vector<ListedAddress> all = {v4("10.0.0.0"), v4("10.0.0.1"), v4("10.0.0.2"),
                                      v4("10.0.0.3"), v4("10.0.0.4"), v4("10.0.0.5")};
    all.resize(count);
    return all;
  };
  const std::vector<Row> rows = {
      {"none", {}, "entries: 0\n", "", ""},
      {"three", first(3), "entries: 3\n", "", ""},
      {"exactly four", first(4), "entries: 4\n", "10.0.0.3", ""},
      {"five", first(5), "entries: 5\n", "10.0.0.3", "10.0.0.4"},
      {"six", first(6), "entries: 6\n", "10.0.0.3", "10.0.0.4"},
      {"IPv6 entries as the platform writes them",
       {v4("10.0.0.0"), v4("10.0.0.1"), v4("10.0.0.2"), v6("fe80::"), v6("ff00::")},
       "entries: 5\n",
       "fe80::",
       "ff00::"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    AdapterAddresses listed = wired();
    listed.prefixes = row.prefixes;
    tables.addresses = {listed};
    ASSERT_EQ(resolveFor("Ethernet"), 1);
    const NetworkAdapter recorded = manager.getAdapter();
    EXPECT_NE(recorded.getDetails().find("\tNumber of IP Adapter Prefix " + row.countLine),
              std::string::npos);
    EXPECT_EQ(recorded.getPrefix3Address(), row.prefix3);
    EXPECT_EQ(recorded.getPrefix4Address(), row.prefix4);
  }
}

TEST_F(ResolveAdapterTest, OnlyAByteEqualFriendlyNameMatches) {
  // An adapter without a friendly name must not match an empty name sought either.
  tables.addresses = {named("", "unnamed0"), named("Ethernet", "enp3s0"),
                      named("Wireless", "wlan0")};
  // None of these is byte-equal to a listed name; each miss leaves the record empty, writes no
  // error, and leaves just the header in the trace.
  for (const char* sought : {"", "ethernet", "ETHERNET", "Ethernet ", " Ethernet", "Ether",
                             "Ethernet\n", "Wireless2"}) {
    SCOPED_TRACE(std::string("sought \"") + sought + "\"");
    EXPECT_EQ(resolveFor(sought), 0);
    EXPECT_EQ(manager.getAdapter().getDetails(), "");
    EXPECT_EQ(manager.getAdapter().getFriendlyName(), "");
    EXPECT_EQ(manager.getErrorLog(), "");
    EXPECT_EQ(manager.getTraceLog(), kInetHeader);
  }
}

TEST_F(ResolveAdapterTest, NoAdapterIsPassedOverForItsKindOrState) {
  // An adapter whose status, type and addresses all differ from wired() is still matched by its
  // name; with no unicast entry its IP address stays empty.
  AdapterAddresses down = named("Bridge", "br0");
  down.operStatus = 2;
  down.ifType = 24;
  down.unicast.clear();
  down.prefixes.clear();
  down.physicalAddress.clear();
  tables.addresses = {wired(), down};

  EXPECT_EQ(resolveFor("Bridge"), 1);
  EXPECT_EQ(manager.getAdapter().getAdapterId(), "br0");
  EXPECT_EQ(manager.getAdapter().getIpAddress(), "");
}

TEST_F(ResolveAdapterTest, OfTwoEqualNamesTheFirstListedIsRecorded) {
  tables.addresses = {named("Wireless", "wlan0"), named("Ethernet", "first0"),
                      named("Ethernet", "second0")};
  // Matching stops at the first listed adapter with the name, so second0 is never recorded.
  EXPECT_EQ(resolveFor("Ethernet"), 1);
  EXPECT_EQ(manager.getAdapter().getAdapterId(), "first0");
}

TEST_F(ResolveAdapterTest, ACallThatFindsNothingEmptiesTheRecordedAdapter) {
  tables.addresses = {wired()};
  ASSERT_EQ(resolveFor("Ethernet"), 1);
  ASSERT_EQ(manager.getAdapter().getIpAddress(), "192.168.10.20");

  // This call finds nothing and must clear every field left by the first, the interface index
  // included.
  EXPECT_EQ(resolveFor("Wireless"), 0);
  const NetworkAdapter after = manager.getAdapter();
  for (const std::string& field :
       {after.getDetails(), after.getFriendlyName(), after.getAdapterId(), after.getDescription(),
        after.getIpAddress(), after.getPrefix3Address(), after.getPrefix4Address()}) {
    EXPECT_EQ(field, "");
  }
  EXPECT_EQ(after.getInterfaceIndex(), 0u);
}

TEST_F(ResolveAdapterTest, TheIpVersionChoosesFamilyAndHeader) {
  struct Row {
    int ipVersion;
    ListingFamily family;
    std::string header;
  };
  const std::string prefix = "Calling GetAdaptersAddresses function with family = ";
  // Versions 6 and 4 ask for their own family; any other value, such as 0, 5 or -4, asks for all
  // families, and that header ends with an extra blank line.
  const std::vector<Row> rows = {
      {6, ListingFamily::Inet6, prefix + "AF_INET6\n"},
      {4, ListingFamily::Inet, prefix + "AF_INET\n"},
      {0, ListingFamily::Unspecified, prefix + "AF_UNSPEC\n\n"},
      {5, ListingFamily::Unspecified, prefix + "AF_UNSPEC\n\n"},
      {-4, ListingFamily::Unspecified, prefix + "AF_UNSPEC\n\n"},
  };
  tables.addresses = {wired()};
  // One manager for every row: each call starts the trace afresh.
  for (const Row& row : rows) {
    SCOPED_TRACE("ipVersion " + std::to_string(row.ipVersion));
    tables.requestedFamilies.clear();
    ASSERT_EQ(resolveFor("Ethernet", row.ipVersion), 1);
    EXPECT_EQ(tables.requestedFamilies, std::vector<ListingFamily>{row.family});
    EXPECT_EQ(manager.getTraceLog(), row.header);
    const std::string details = manager.getAdapter().getDetails();
    // The description begins with the same header the trace holds.
    EXPECT_EQ(details.rfind(row.header + "\tLength of the IP_ADAPTER_ADDRESS struct: ", 0), 0u);
  }
}

TEST_F(ResolveAdapterTest, AFailedListingIsReportedInTheErrorLog) {
  struct Row {
    const char* name;
    std::uint32_t code;
    std::string errorLog;
  };
  // Code 232 has fixed wording and never uses the system text; 13 takes the text after Error: with
  // no final line feed; a code without a text writes only the first line.
  errorText.texts = {{232, "text that must not be used"}, {13, "Permission denied"}};
  const std::vector<Row> rows = {
      {"no data", 232,
       "Call to GetAdaptersAddresses failed with error: 232\n"
       "\tNo addresses were found for the requested parameters\n"},
      {"code with the system's text", 13,
       "Call to GetAdaptersAddresses failed with error: 13\n\tError: Permission denied"},
      {"code without a text", 9999, "Call to GetAdaptersAddresses failed with error: 9999\n"},
  };
  tables.addresses = {wired()};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row first records the adapter from a good listing, so the failed call must also clear
    // it.
    tables.addressResult = 0;
    ASSERT_EQ(resolveFor("Ethernet"), 1);

    tables.addressResult = row.code;
    EXPECT_EQ(manager.resolveAdapter(4), 0);
    EXPECT_EQ(manager.takeErrorLog(), row.errorLog);
    EXPECT_EQ(manager.getAdapter().getIpAddress(), "");
    EXPECT_EQ(manager.getAdapter().getDetails(), "");
    EXPECT_EQ(manager.getTraceLog(), kInetHeader);
  }
}

TEST_F(ResolveAdapterTest, TheErrorLogIsOnlyAppendedTo) {
  // Each failed call adds its own line to what is there; takeErrorLog returns both lines and
  // leaves the log empty.
  tables.addressResult = 9999;
  manager.resolveAdapter(4);
  manager.resolveAdapter(4);
  EXPECT_EQ(manager.takeErrorLog(),
            "Call to GetAdaptersAddresses failed with error: 9999\n"
            "Call to GetAdaptersAddresses failed with error: 9999\n");

  tables.addressResult = 0;
  tables.addresses = {wired()};
  manager.resolveAdapter(4);  // nothing sought: no match, and no failure either
  EXPECT_EQ(manager.getErrorLog(), "");
}

}  // namespace
}  // namespace netvell
