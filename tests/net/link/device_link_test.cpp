// The device link over a real network: an XportManager on the Linux socket layer in the host
// namespace of the standard topology, simulated devices in the segment namespaces.
#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <optional>

#include "link/datagrams.h"
#include "link/net/address_text.h"
#include "link/net/clock.h"
#include "link/net/posix_socket_layer.h"
#include "link/notification_queue.h"
#include "link/xport_manager.h"
#include "tests/fakes/fake_interface_tables.h"
#include "tests/net/support/netns_lab.h"

namespace netvell {
namespace {

using namespace std::chrono_literals;
using testing::FakeErrorText;
using testing::FakeInterfaceTables;
using testing::LabProcess;
using testing::NamespaceScope;
using testing::Segment;
using testing::SimulatorRecord;
using testing::StandardTopology;

using Bytes = std::vector<std::uint8_t>;

// Parses six colon-separated hex fields into a MacId, so "02:00:00:00:00:bc" gives {0x02, 0, 0, 0,
// 0, 0xbc}. The fields start at zero, so any field that sscanf cannot read stays zero. The cast
// keeps only the low eight bits of each field.
MacId macOf(const char* text) {
  MacId mac{};
  unsigned octets[6] = {};
  std::sscanf(text, "%x:%x:%x:%x:%x:%x", &octets[0], &octets[1], &octets[2], &octets[3], &octets[4], &octets[5]);
  for (std::size_t index = 0; index < 6; ++index) {
    mac[index] = static_cast<std::uint8_t>(octets[index]);
  }
  return mac;
}

// Renders each byte as two lowercase hex digits, so {0x0a, 0xff} becomes "0aff". Comparing these
// strings lets a failed expectation print the bytes readably.
std::string hexOf(const Bytes& bytes) {
  std::string hex;
  // Two digits plus the terminating NUL that snprintf writes.
  char two[3];
  for (std::uint8_t byte : bytes) {
    std::snprintf(two, sizeof two, "%02x", byte);
    hex += two;
  }
  return hex;
}

// A setup-record-sized block whose every byte is distinct from its neighbours.
Bytes pattern(std::size_t length) {
  Bytes bytes(length);
  for (std::size_t index = 0; index < length; ++index) {
    // Truncated to a byte, so the values run 3, 10, 17, and so on. Neighbours always differ by 7
    // modulo 256. Because 7 and 256 share no factor, every run of 256 bytes holds each byte value
    // once.
    bytes[index] = static_cast<std::uint8_t>(index * 7 + 3);
  }
  return bytes;
}

// The fixture puts a real XportManager in the host namespace of the standard topology, with POSIX
// sockets and a steady clock but fake interface tables and error text. Its notifications are
// posted to queue_, which the tests drain on their own thread through collect and dispatchFor.
class DeviceLinkTest : public testing::NetnsTopologyTest {
 protected:
  void SetUp() override {
    NetnsTopologyTest::SetUp();
    // Without a topology there is no namespace to enter, so the rest of the set-up is left out.
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    ASSERT_FALSE(testing::simulatorPath().empty()) << "NETVELL_DEVSIM is not set";
    // The scope is held for the whole test, so that every socket the manager opens later is
    // created in the host namespace.
    inHost_ = std::make_unique<NamespaceScope>(topology().host);
    ASSERT_TRUE(inHost_->entered());
    // The tables list segment a's adapter before the manager is built, and tests that need another
    // adapter call listAdapter again.
    listAdapter(topology().a.hostInterface, topology().a.hostAddress);
    manager_ = std::make_unique<XportManager>(LinkPorts{sockets_, clock_, tables_, errorText_});
    // From here on, the manager's notifications land in queue_. They run only when a test
    // dispatches them.
    manager_->setWindow(&queue_);
  }

  void TearDown() override {
    // The layer's pump outlives the queue it posts to (members go in reverse order), so the
    // sockets are closed first: closing waits for notifications already being posted.
    if (manager_) {
      manager_->closeSockets();
    }
    // The manager goes before the namespace scope, and the base TearDown comes last because it
    // removes the topology.
    manager_.reset();
    inHost_.reset();
    NetnsTopologyTest::TearDown();
  }

  // The interface tables list one adapter of the host, named like its interface, with that
  // interface's index unless another is given.
  void listAdapter(const std::string& name, const std::string& address,
                   std::optional<std::uint32_t> interfaceIndex = std::nullopt) {
    // Clearing first leaves exactly one adapter listed, so each call replaces the one before.
    // if_nametoindex looks up the name in the host namespace and gives 0 for an unknown name.
    tables_.addresses.clear();
    tables_.list({.systemName = name, .friendlyName = name, .address = address,
                  .interfaceIndex = interfaceIndex.value_or(if_nametoindex(name.c_str()))});
  }

  // What the Assign command does before it broadcasts: fresh sockets on the named adapter.
  void workOn(const std::string& adapterName) {
    // No socket from an earlier adapter or row survives into the next use.
    manager().closeSockets();
    manager().setNicFriendlyName(adapterName);
    // The call must report 1, which means the named adapter was found in the listed tables.
    ASSERT_EQ(manager().resolveAdapter(4), 1);
  }

  // Runs notifications on this thread until the table holds `count` entries, then a little
  // longer so that surplus entries would show.
  std::vector<DeviceEntry> collect(std::size_t count, std::chrono::milliseconds limit = 3000ms) {
    // A 3000 ms limit bounds the wait. If answers are missing, the table comes back short and the
    // caller's size assertion fails.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (manager().getDevices().size() < count && std::chrono::steady_clock::now() < deadline) {
      // Dispatching in 50 ms slices lets the loop check the table size and the deadline between
      // slices.
      queue_.dispatchFor(manager(), 50ms);
    }
    // The extra 200 ms runs even after the count is reached, so that surplus or duplicate entries
    // would show up in the result.
    queue_.dispatchFor(manager(), 200ms);
    return manager().getDevices();
  }

  std::vector<SimulatorRecord> records(const std::string& logName, std::size_t count,
                                       std::chrono::milliseconds limit = 3000ms) {
    // Returns the simulator's logged records once `count` of them exist or `limit` passes,
    // whichever comes first.
    return testing::waitForSimulatorRecords(lab().path(logName), count, limit);
  }

  XportManager& manager() { return *manager_; }

  // These members are protected so tests can dispatch queue_ directly and read the socket layer's
  // drop count.
  PosixSocketLayer sockets_;
  SteadyClock clock_;
  FakeInterfaceTables tables_;
  FakeErrorText errorText_;
  NotificationQueue queue_;

 private:
  std::unique_ptr<NamespaceScope> inHost_;
  std::unique_ptr<XportManager> manager_;
};

TEST_F(DeviceLinkTest, DiscoveryListsEveryAnswerInArrivalOrderAndTheLookupTakesTheEarliest) {
  const Segment& a = topology().a;
  // The extra addresses let the devices at .3 and .4 answer from addresses of their own.
  ASSERT_TRUE(lab().addAddress(a.ns, a.segmentInterface, a.prefix + ".3/24"));
  ASSERT_TRUE(lab().addAddress(a.ns, a.segmentInterface, a.prefix + ".4/24"));
  // Two simulated devices share a MAC, and each device answers twice, so six answers are expected
  // in arrival order.
  ASSERT_NE(simulate(a, {"02:00:00:00:00:01@" + a.prefix + ".2", "02:00:00:00:00:02@" + a.prefix + ".3",
                         "02:00:00:00:00:01@" + a.prefix + ".4"},
                     "a.log", {"--repeat", "2"}),
            nullptr);
  workOn(a.hostInterface);

  EXPECT_EQ(manager().discoverDevices(), 1);
  const std::vector<DeviceEntry> devices = collect(6);

  const std::vector<std::pair<const char*, std::string>> expected = {
      {"02:00:00:00:00:01", a.prefix + ".2"}, {"02:00:00:00:00:01", a.prefix + ".2"},
      {"02:00:00:00:00:02", a.prefix + ".3"}, {"02:00:00:00:00:02", a.prefix + ".3"},
      {"02:00:00:00:00:01", a.prefix + ".4"}, {"02:00:00:00:00:01", a.prefix + ".4"}};
  ASSERT_EQ(devices.size(), expected.size());
  for (std::size_t index = 0; index < expected.size(); ++index) {
    EXPECT_EQ(devices[index].mac, macOf(expected[index].first)) << index;
    EXPECT_EQ(devices[index].ipText, expected[index].second) << index;
  }
  const MacId first = macOf("02:00:00:00:00:01");
  std::string found;
  // findDevice returns 1 and writes the address of the earliest entry for this MAC: .2, not .4.
  ASSERT_EQ(manager().findDevice(first.data(), &found), 1);
  EXPECT_EQ(found, a.prefix + ".2");

  // The simulator logs what it hears, and here that is only the discovery query. The query goes
  // out as a broadcast from the host adapter's address and from the device port.
  const auto heard = records("a.log", 1);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].bytes, Bytes(kDiscoveryQuery.begin(), kDiscoveryQuery.end()));
  EXPECT_EQ(heard[0].from, a.hostAddress);
  EXPECT_EQ(heard[0].fromPort, kDevicePort);
  EXPECT_EQ(heard[0].to, "255.255.255.255");
}

TEST_F(DeviceLinkTest, OnlyThirtyByteAnswersEnterTheTable) {
  const Segment& a = topology().a;
  struct Row {
    const char* mac;
    const char* lastOctet;
    const char* length;
  };
  // Only the fifth row, 30 bytes long, is a valid answer. The other rows are one byte short, one
  // byte long, or far longer, and each simulator writes its own log.
  const Row rows[] = {{"02:00:00:00:00:29", "3", "29"}, {"02:00:00:00:00:31", "4", "31"},
                      {"02:00:00:00:10:25", "5", "1025"}, {"02:00:00:00:20:00", "6", "2000"},
                      {"02:00:00:00:00:30", "7", "30"}};
  for (const Row& row : rows) {
    const std::string address = a.prefix + "." + row.lastOctet;
    ASSERT_TRUE(lab().addAddress(a.ns, a.segmentInterface, address + "/24"));
    ASSERT_NE(simulate(a, {std::string(row.mac) + "@" + address}, std::string(row.length) + ".log",
                       {"--reply-length", row.length}),
              nullptr);
  }
  workOn(a.hostInterface);

  EXPECT_EQ(manager().discoverDevices(), 1);
  // collect waits past the first entry, so any wrongly accepted answer would also be listed.
  const std::vector<DeviceEntry> devices = collect(1);

  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].mac, macOf("02:00:00:00:00:30"));
  EXPECT_EQ(devices[0].ipText, a.prefix + ".7");
}

TEST_F(DeviceLinkTest, OwnBroadcastsComeBackAndAreNotCounted) {
  // No simulator runs here, so the only datagrams arriving are the host's own broadcast query and
  // setup record.
  workOn(topology().a.hostInterface);
  EXPECT_EQ(manager().discoverDevices(), 1);
  const Bytes record = pattern(kSetupRecord7Length);
  EXPECT_EQ(manager().broadcastToClients(record.data(), record.size()), 1);

  // dispatchFor returns the number of notifications run. At least one must arrive, yet the table
  // has to stay empty.
  EXPECT_GE(queue_.dispatchFor(manager(), 300ms), 1u) << "our broadcasts reach the broadcast socket";
  EXPECT_TRUE(manager().getDevices().empty());
}

TEST_F(DeviceLinkTest, SetupRecordReachesTheAnsweringAddressByteForByteFromPort30718) {
  const Segment& a = topology().a;
  ASSERT_NE(simulate(a, {"02:00:00:00:00:07@" + a.segmentAddress}, "a.log"), nullptr);
  workOn(a.hostInterface);
  EXPECT_EQ(manager().discoverDevices(), 1);
  ASSERT_EQ(collect(1).size(), 1u);
  const MacId mac = macOf("02:00:00:00:00:07");
  std::string target;
  ASSERT_EQ(manager().findDevice(mac.data(), &target), 1);

  const Bytes record0 = pattern(kSetupRecord0Length);
  const Bytes record7 = pattern(kSetupRecord7Length);
  // Both records go by unicast to the address found by the lookup.
  EXPECT_EQ(manager().sendToClient(target, record0.data(), record0.size()), 1);
  EXPECT_EQ(manager().sendToClient(target, record7.data(), record7.size()), 1);

  // Record 0 in the log is the discovery query, and records 1 and 2 are the two setup records in
  // the order they were sent.
  const auto heard = records("a.log", 3);
  ASSERT_EQ(heard.size(), 3u);
  // Each record must arrive whole, byte for byte, from the host's address and the device port,
  // addressed to the device.
  for (std::size_t index : {1u, 2u}) {
    const Bytes& sent = index == 1 ? record0 : record7;
    EXPECT_EQ(heard[index].length, sent.size());
    EXPECT_EQ(hexOf(heard[index].bytes), hexOf(sent));
    EXPECT_EQ(heard[index].from, a.hostAddress);
    EXPECT_EQ(heard[index].fromPort, kDevicePort);
    EXPECT_EQ(heard[index].to, a.segmentAddress);
  }
}

TEST_F(DeviceLinkTest, BroadcastLeavesOnlyThroughTheBoundAdapter) {
  const StandardTopology& net = topology();
  // Segment b's simulator runs from the start, so if the first query leaked out through b's
  // adapter, b's log would show it.
  ASSERT_NE(simulate(net.a, {"02:00:00:00:00:0a@" + net.a.segmentAddress}, "a.log"), nullptr);
  ASSERT_NE(simulate(net.b, {"02:00:00:00:00:0b@" + net.b.segmentAddress}, "b.log"), nullptr);
  workOn(net.a.hostInterface);
  EXPECT_EQ(manager().discoverDevices(), 1);
  const std::vector<DeviceEntry> devices = collect(1);
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].ipText, net.a.segmentAddress);

  // The other segment's simulator listens: it hears the query once we work on its adapter.
  listAdapter(net.b.hostInterface, net.b.hostAddress);
  workOn(net.b.hostInterface);
  EXPECT_EQ(manager().discoverDevices(), 1);
  ASSERT_EQ(collect(1).size(), 1u);
  EXPECT_EQ(manager().getDevices()[0].ipText, net.b.segmentAddress);

  // After the switch, b hears exactly one query, from b's host address, and a's log still holds
  // only the first query.
  const auto heardOnB = records("b.log", 1);
  ASSERT_EQ(heardOnB.size(), 1u);
  EXPECT_EQ(heardOnB[0].from, net.b.hostAddress);
  EXPECT_EQ(records("a.log", 1).size(), 1u) << "segment a heard only the first query";
}

TEST_F(DeviceLinkTest, DeviceAnsweringByBroadcastIsListedButNotBroadcastsOfOtherAdapters) {
  const StandardTopology& net = topology();
  // This device answers by broadcast rather than unicast, so its answer reaches the manager only
  // through the broadcast socket.
  ASSERT_NE(simulate(net.a, {"02:00:00:00:00:bc@" + net.a.segmentAddress}, "a.log", {"--broadcast-reply"}), nullptr);
  workOn(net.a.hostInterface);
  // A 30-byte broadcast on the other segment reaches the host's other adapter.
  int strayFromB = -1;
  {
    // Only creating the socket happens in b's namespace. The socket keeps that namespace after the
    // scope ends, and the later calls on its descriptor work the same there.
    NamespaceScope inSegmentB(net.b.ns);
    strayFromB = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  }
  ASSERT_GE(strayFromB, 0);
  const int on = 1;
  // Without SO_BROADCAST, sendto to INADDR_BROADCAST would be refused.
  setsockopt(strayFromB, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  sockaddr_in from{};
  from.sin_family = AF_INET;
  from.sin_addr.s_addr = inetAddr(net.b.segmentAddress);
  ASSERT_EQ(bind(strayFromB, reinterpret_cast<sockaddr*>(&from), sizeof from), 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(kDevicePort);
  to.sin_addr.s_addr = INADDR_BROADCAST;

  EXPECT_EQ(manager().discoverDevices(), 1);
  // The stray is 30 bytes, a valid answer length, so only the adapter it arrives on can keep it
  // out of the table.
  const Bytes stray(30, 0xEE);
  // It is sent after discoverDevices, while the manager's sockets are open to receive it.
  EXPECT_EQ(sendto(strayFromB, stray.data(), stray.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to), 30);
  close(strayFromB);
  const std::vector<DeviceEntry> devices = collect(1);
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].mac, macOf("02:00:00:00:00:bc"));
  EXPECT_EQ(devices[0].ipText, net.a.segmentAddress);
}

TEST_F(DeviceLinkTest, LinkLocalDeviceIsReachedThroughTheBoundAdapterDespiteTheDefaultRoute) {
  const StandardTopology& net = topology();
  const std::string linkLocal = "169.254.10.20";
  // The same address sits behind the default route, where a misrouted record would land.
  ASSERT_TRUE(lab().addAddress(net.a.ns, net.a.segmentInterface, linkLocal + "/16"));
  ASSERT_TRUE(lab().addAddress(net.b.ns, net.b.segmentInterface, linkLocal + "/16"));
  // In the host namespace, the default route leads toward segment b, which also carries the
  // link-local address.
  ASSERT_TRUE(lab().ip(net.host, "route add default via " + net.b.segmentAddress));
  ASSERT_NE(simulate(net.a, {"02:00:00:00:01:69@" + linkLocal}, "a.log"), nullptr);
  ASSERT_NE(simulate(net.b, {"02:00:00:00:02:69@" + linkLocal}, "b.log"), nullptr);
  workOn(net.a.hostInterface);

  EXPECT_EQ(manager().discoverDevices(), 1);
  const std::vector<DeviceEntry> devices = collect(1);
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].ipText, linkLocal);
  const Bytes record0 = pattern(kSetupRecord0Length);
  EXPECT_EQ(manager().sendToClient(devices[0].ipText, record0.data(), record0.size()), 1);

  const auto heardOnA = records("a.log", 2);
  ASSERT_EQ(heardOnA.size(), 2u);
  EXPECT_EQ(hexOf(heardOnA[1].bytes), hexOf(record0));
  // b's log must stay empty: neither the query nor the record may have reached b's simulator.
  EXPECT_TRUE(records("b.log", 1, 200ms).empty()) << "nothing may leave through the default route";
}

// The most common laptop: one adapter carrying the default route. Only the link can hear the
// query, so the records must go onto the link, never to the gateway (which holds nothing here).
TEST_F(DeviceLinkTest, RecordsReachTheDeviceOnTheLinkWhereverTheDefaultRouteLeads) {
  const Segment& a = topology().a;
  const std::string offSubnet = "169.254.5.5";
  const std::string defaultRoute = "route add default via " + a.prefix + ".254 dev " + a.hostInterface;
  ASSERT_TRUE(lab().addAddress(a.ns, a.segmentInterface, offSubnet + "/16"));
  // The silent simulator does not answer, and no discovery runs here. sendToClient is called
  // directly, so a's log holds only the setup records.
  ASSERT_NE(simulate(a, {"02:00:00:00:05:01@" + a.segmentAddress, "02:00:00:00:05:02@" + offSubnet}, "a.log",
                     {"--silent"}),
            nullptr);
  struct Row {
    const char* name;
    std::string device;
    bool defaultRouteOnTheAdapter;
  };
  // In this order: the default route is added once, before the first row that needs it.
  const Row rows[] = {{"on-subnet", a.segmentAddress, false},
                      {"off-subnet", offSubnet, false},
                      {"on-subnet behind the adapter's default route", a.segmentAddress, true},
                      {"off-subnet behind the adapter's default route", offSubnet, true}};
  std::size_t sentSoFar = 0;
  bool routeAdded = false;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The route stays once added, so the last two rows both run with it.
    if (row.defaultRouteOnTheAdapter && !routeAdded) {
      ASSERT_TRUE(lab().ip(topology().host, defaultRoute));
      routeAdded = true;
    }
    workOn(a.hostInterface);
    Bytes record0 = pattern(kSetupRecord0Length);
    // Numbering the first byte 1 to 4 makes each row's record distinct, so a record left over from
    // an earlier row cannot match.
    record0[0] = static_cast<std::uint8_t>(++sentSoFar);

    EXPECT_EQ(manager().sendToClient(row.device, record0.data(), record0.size()), 1);

    // a's log keeps every row's records, so the wait is for the running total, and back() is this
    // row's record.
    const auto heard = records("a.log", sentSoFar, 2000ms);
    ASSERT_EQ(heard.size(), sentSoFar) << "the record did not reach the device";
    EXPECT_EQ(heard.back().to, row.device);
    EXPECT_EQ(hexOf(heard.back().bytes), hexOf(record0));
  }
}

// A device without an address answers from 0.0.0.0; Linux would deliver a record sent there
// to our own socket, and the send would look like a success.
TEST_F(DeviceLinkTest, DeviceAnsweringFromNoAddressIsListedButNeverSentTo) {
  const Segment& a = topology().a;
  ASSERT_NE(simulate(a, {"02:00:00:00:00:00@" + a.segmentAddress}, "a.log", {"--unaddressed"}), nullptr);
  workOn(a.hostInterface);
  EXPECT_EQ(manager().discoverDevices(), 1);
  const std::vector<DeviceEntry> devices = collect(1);
  ASSERT_EQ(devices.size(), 1u);
  ASSERT_EQ(devices[0].ipText, "0.0.0.0");
  // Clears the error log, so the expected text below comes from the send alone.
  manager().takeErrorLog();

  const Bytes record0 = pattern(kSetupRecord0Length);
  EXPECT_EQ(manager().sendToClient(devices[0].ipText, record0.data(), record0.size()), 0);

  EXPECT_EQ(manager().takeErrorLog(), "Error send message to the clients\n");
  EXPECT_EQ(queue_.dispatchFor(manager(), 300ms), 0u) << "nothing came back to this host";
  // Waiting for two records and finding one shows that only the query reached the device.
  EXPECT_EQ(records("a.log", 2, 300ms).size(), 1u) << "the device heard the query only";
}

// The index comes from the confirmed adapter, not from whichever interface also carries the
// adapter's address: here loopback does, and it is listed first.
TEST_F(DeviceLinkTest, SocketsWorkOnTheConfirmedAdapterWhenLoopbackAlsoCarriesItsAddress) {
  const Segment& a = topology().a;
  // The /32 puts the adapter's address on loopback too, so a lookup by address could pick lo
  // instead of a's interface.
  ASSERT_TRUE(lab().addAddress(topology().host, "lo", a.hostAddress + "/32"));
  ASSERT_NE(simulate(a, {"02:00:00:00:00:1b@" + a.segmentAddress}, "a.log", {"--broadcast-reply"}), nullptr);
  workOn(a.hostInterface);

  EXPECT_EQ(manager().discoverDevices(), 1);
  const std::vector<DeviceEntry> devices = collect(1);
  ASSERT_EQ(devices.size(), 1u) << "the broadcast answer came in on the confirmed adapter";
  const Bytes record0 = pattern(kSetupRecord0Length);
  // The setup record must then leave through a's interface and reach the device.
  EXPECT_EQ(manager().sendToClient(devices[0].ipText, record0.data(), record0.size()), 1);
  const auto heard = records("a.log", 2);
  ASSERT_GE(heard.size(), 2u);
  EXPECT_EQ(hexOf(heard.back().bytes), hexOf(record0));
}

TEST_F(DeviceLinkTest, AnAdapterTheSocketsCannotBeTiedToFailsTheSetUpWithItsTraceLine) {
  const Segment& a = topology().a;
  ASSERT_NE(simulate(a, {"02:00:00:00:00:0e@" + a.segmentAddress}, "a.log"), nullptr);
  struct Row {
    const char* name;
    std::uint32_t index;
    int error;
  };
  // With index 0, tying the socket to an interface fails with ENODEV. An index that no interface
  // has fails with EADDRNOTAVAIL.
  const Row rows[] = {{"no index known", 0, ENODEV}, {"an index the system does not know", 999999, EADDRNOTAVAIL}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    listAdapter(a.hostInterface, a.hostAddress, row.index);
    workOn(a.hostInterface);
    const Bytes record0 = pattern(kSetupRecord0Length);

    // Both discovery and the send must fail for each row.
    EXPECT_EQ(manager().discoverDevices(), 0);
    EXPECT_EQ(manager().sendToClient(a.segmentAddress, record0.data(), record0.size()), 0);

    // For each attempt, the expected trace holds one adapter-lookup line, followed by one failure
    // line for the discovery and one for the send.
    const std::string line = "setsockopt IP_UNICAST_IF failed with error: " + std::to_string(row.error) + "\n";
    EXPECT_EQ(manager().getTraceLog(),
              std::string("Calling GetAdaptersAddresses function with family = AF_INET\n") + line + line);
    // Not even the query may reach the simulator.
    EXPECT_TRUE(records("a.log", 1, 200ms).empty()) << "nothing was sent";
  }
}

TEST_F(DeviceLinkTest, AfterAFailedBindTheNextBroadcastSetsUpAfresh) {
  const Segment& a = topology().a;
  const std::string laterAddress = a.prefix + ".9";
  // The tables list .9 before the host carries it, so binding to it fails with EADDRNOTAVAIL.
  listAdapter(a.hostInterface, laterAddress);  // not yet an address of the host
  ASSERT_NE(simulate(a, {"02:00:00:00:00:09@" + a.segmentAddress}, "a.log"), nullptr);
  workOn(a.hostInterface);

  EXPECT_EQ(manager().discoverDevices(), 0);
  EXPECT_NE(manager().getTraceLog().find("bind failed with error: " + std::to_string(EADDRNOTAVAIL) + "\n"),
            std::string::npos)
      << manager().getTraceLog();

  ASSERT_TRUE(lab().addAddress(topology().host, a.hostInterface, laterAddress + "/24"));
  // workOn is not called again, so this success shows that discoverDevices itself set the sockets
  // up anew after the failed bind.
  EXPECT_EQ(manager().discoverDevices(), 1);
  const std::vector<DeviceEntry> devices = collect(1);
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].ipText, a.segmentAddress);
}

TEST_F(DeviceLinkTest, AnswerArrivingWhileBothSocketsAreOpenStillEntersTheTable) {
  const Segment& a = topology().a;
  ASSERT_NE(simulate(a, {"02:00:00:00:00:22@" + a.segmentAddress}, "a.log"), nullptr);
  workOn(a.hostInterface);
  const Bytes record0 = pattern(kSetupRecord0Length);
  // The send opens the unicast socket first. The discovery below then opens the broadcast socket
  // while the unicast one is still open.
  EXPECT_EQ(manager().sendToClient(a.segmentAddress, record0.data(), record0.size()), 1);

  // Linux hands unicasts to the socket bound last: this answer lands on the unicast socket.
  EXPECT_EQ(manager().discoverDevices(), 1);
  const std::vector<DeviceEntry> devices = collect(1);
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].mac, macOf("02:00:00:00:00:22"));
}

// Far more answers than the kernel's receive buffer holds (even the enlarged one) arrive at
// once while the broadcasting thread pauses; none may be lost.
TEST_F(DeviceLinkTest, BurstOfAnswersDuringThePauseIsListedCompletelyInOrder) {
  const Segment& a = topology().a;
  constexpr std::size_t kDevices = 10000;
  // The simulated devices take MACs counting up from 02:00:00:01:00:00, with the sequence number
  // in the last two octets.
  ASSERT_NE(simulate(a, {"02:00:00:01:00:00@" + a.segmentAddress}, "a.log", {"--devices", std::to_string(kDevices)}),
            nullptr);
  workOn(a.hostInterface);

  EXPECT_EQ(manager().discoverDevices(), 1);
  // The limit is raised to 10 s to leave time for all 10000 answers to be dispatched.
  const std::vector<DeviceEntry> devices = collect(kDevices, 10000ms);

  ASSERT_EQ(devices.size(), kDevices);
  for (std::size_t index = 0; index < kDevices; ++index) {
    // Rebuilds the sequence number from the last two MAC octets, so device 258 has mac[4] = 1 and
    // mac[5] = 2, giving 1 << 8 | 2 = 258. The largest number, 9999, fits in these 16 bits.
    const auto count = static_cast<unsigned>(devices[index].mac[4] << 8 | devices[index].mac[5]);
    ASSERT_EQ(count, index) << "arrival order";
  }
}

TEST_F(DeviceLinkTest, FloodOfJunkLeavesOnlyTheRightDeviceInTheTable) {
  const Segment& a = topology().a;
  // Alongside the one device, the simulator sends 20000 junk datagrams.
  ASSERT_NE(simulate(a, {"02:00:00:00:00:f1@" + a.segmentAddress}, "a.log", {"--flood", "20000"}), nullptr);
  workOn(a.hostInterface);

  EXPECT_EQ(manager().discoverDevices(), 1);
  const std::vector<DeviceEntry> devices = collect(1, 10000ms);

  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].mac, macOf("02:00:00:00:00:f1"));
  // The POSIX layer must report that it dropped no datagrams during the flood.
  EXPECT_EQ(sockets_.droppedDatagrams(), 0u) << "the default queue holds this flood";
}

}  // namespace
}  // namespace netvell
