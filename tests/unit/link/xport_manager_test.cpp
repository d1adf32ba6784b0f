/*
 * Drives XportManager over a FakeSocketLayer, FakeClock, FakeInterfaceTables and FakeErrorText,
 * and reads back what those layers recorded. The fixture builds the manager, empties its error log
 * and gives it a RecordingWindow. useAdapter lists one adapter and resolves it. dispatch hands
 * each notification posted to the window back to onSocketNotification, the only way a delivered
 * datagram reaches the device table. The tests cover when sockets are opened and how they are set
 * up, the 500 ms pause after each send, and logging when set-up or a send fails. They also cover
 * which replies enter the table and how findDevice searches it, and reading Netvell.config from
 * the working directory.
 */
#include "link/xport_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "link/net/address_text.h"
#include "tests/fakes/discovery_reply.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/fake_interface_tables.h"
#include "tests/fakes/fake_socket_layer.h"
#include "tests/fakes/recording_window.h"

namespace netvell {
namespace {

using testing::FakeClock;
using testing::FakeErrorText;
using testing::FakeInterfaceTables;
using testing::FakeSocketLayer;
using testing::RecordingWindow;
using std::chrono::milliseconds;

// Used as both the system and the friendly name of the one listed adapter, so that
// setNicFriendlyName matches it.
constexpr const char* kAdapterName = "test-lan";
// Every socket the manager opens is expected to be pinned to this interface index.
constexpr std::uint32_t kAdapterIndex = 4;

// Replies whose bytes before the MAC-ID are no zeros, as the link reads only the MAC-ID.
std::vector<std::uint8_t> reply(const MacId& mac, std::size_t length = kDiscoveryReplyLength) {
  // length lets a test build a reply one byte short or long. The default is the only length the
  // table takes in.
  return testing::discoveryReply(mac, length, 0xAB);
}

// The layers and the window are declared before manager. Members are built in declaration order,
// so they all exist before the manager is constructed over them, and they are destroyed only after
// it.
class XportManagerTest : public ::testing::Test {
 protected:
  XportManagerTest() : manager(LinkPorts{sockets, clock, tables, errorText}) {
    // Taking the log also empties it, so each test's log checks see only the entries that test
    // caused.
    manager.takeErrorLog();  // the build folder holds no configuration file
    // Socket notifications are posted to this window, and dispatch later drains it.
    manager.setWindow(&window);
  }

  // Points the manager at an adapter with this IPv4 address, as the Assign command does.
  void useAdapter(const std::string& address) {
    // Clearing first lets a test switch adapters by calling useAdapter again, with only the new
    // address listed.
    tables.addresses.clear();
    tables.list({.systemName = kAdapterName, .friendlyName = kAdapterName, .address = address,
                 .interfaceIndex = kAdapterIndex});
    manager.setNicFriendlyName(kAdapterName);
    manager.resolveAdapter(4);
    // A fatal assertion here ends only this helper, not the calling test, which then goes on
    // without an adapter.
    ASSERT_EQ(manager.getAdapter().getIpAddress(), address);
    // Drops whatever resolving the adapter logged.
    manager.takeErrorLog();
  }

  // Hands every posted notification to the manager, as the owning thread does.
  void dispatch() {
    // Pairs are replayed in the order they were posted, which is why the table keeps arrival
    // order.
    for (auto [socket, lParam] : window.take()) {
      manager.onSocketNotification(static_cast<std::uintptr_t>(socket), lParam);
    }
  }

  // Returns the first open socket, so it must be called while no other socket is open.
  SocketHandle broadcastSocket() {
    manager.openBroadcastSocket(kDevicePort);
    return sockets.openSockets().front();
  }

  FakeSocketLayer sockets;
  FakeClock clock;
  FakeInterfaceTables tables;
  FakeErrorText errorText;
  RecordingWindow window;
  XportManager manager;
  // A fixed 124-byte payload, so a sent datagram can be compared byte for byte.
  const std::vector<std::uint8_t> payload = std::vector<std::uint8_t>(124, 0x5A);
};

// With no adapter resolved, both sends return 0 before any socket is made, anything is logged or
// the clock is asked to sleep.
TEST_F(XportManagerTest, NothingIsOpenedSentOrLoggedWithoutAnAdapterAddress) {
  EXPECT_EQ(manager.broadcastToClients(payload.data(), payload.size()), 0);
  EXPECT_EQ(manager.sendToClient("10.0.0.9", payload.data(), payload.size()), 0);
  EXPECT_EQ(sockets.createdCount(), 0u);
  EXPECT_TRUE(manager.getErrorLog().empty());
  EXPECT_TRUE(manager.getTraceLog().empty());
  EXPECT_TRUE(clock.sleeps().empty());
}

// Both sends go from a socket bound to the adapter's address at the device port, pinned to
// the adapter and read through the window, and pause 500 ms; only the query's socket may
// broadcast.
TEST_F(XportManagerTest, SendsLeaveFromASocketBoundToTheAdapterAndOnlyTheQueryBroadcasts) {
  struct Row {
    const char* name;
    std::function<int(XportManager&, const std::vector<std::uint8_t>& payload)> send;
    std::vector<std::uint8_t> bytes;  // empty: the payload
    // For the query, 0xFFFFFFFF is the limited broadcast address 255.255.255.255.
    NetAddress destination;
    bool broadcast;
    const char* trace;
  };
  // The query row ignores the payload: discoverDevices always sends its own four fixed bytes.
  const Row rows[] = {
      {"query", [](XportManager& m, const std::vector<std::uint8_t>&) { return m.discoverDevices(); },
       {0x00, 0x01, 0x00, 0xF6}, 0xFFFFFFFFu, true, "Broadcasting is done\n"},
      {"unicast",
       [](XportManager& m, const std::vector<std::uint8_t>& bytes) {
         return m.sendToClient("10.1.2.77", bytes.data(), bytes.size());
       },
       {}, inetAddr("10.1.2.77"), false, "sending is done\n"},
  };
  useAdapter("10.1.2.3");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Counts taken before each row let the checks look only at what that row's send added.
    const std::size_t sentBefore = sockets.sent().size();
    const std::size_t sleepsBefore = clock.sleeps().size();
    ASSERT_EQ(row.send(manager, payload), 1);
    const auto sent = sockets.sent();
    ASSERT_EQ(sent.size(), sentBefore + 1);
    EXPECT_EQ(sent.back().bytes, row.bytes.empty() ? payload : row.bytes);
    EXPECT_EQ(sent.back().destination, row.destination);
    // The device port is 30718, both as the destination and as the bound port.
    EXPECT_EQ(sent.back().port, 30718);
    // Looks up the options the socket layer recorded for the handle that made the last send.
    const auto socket = sockets.socket(sent.back().socket);
    EXPECT_TRUE(socket.reuseAddress);
    EXPECT_EQ(socket.broadcast, row.broadcast);
    EXPECT_EQ(socket.pinnedInterface, kAdapterIndex);
    EXPECT_EQ(socket.boundAddress, inetAddr("10.1.2.3"));
    EXPECT_EQ(socket.boundPort, 30718);
    EXPECT_TRUE(socket.notified);
    EXPECT_EQ(socket.window, &window);
    const auto sleeps = clock.sleeps();
    // Only the pauses added by this row are compared, and there must be exactly one of 500 ms.
    EXPECT_EQ(std::vector<milliseconds>(sleeps.begin() + static_cast<std::ptrdiff_t>(sleepsBefore), sleeps.end()),
              std::vector<milliseconds>{milliseconds(500)});
    // The trace log builds up across rows, so it is searched, not compared.
    EXPECT_NE(manager.getTraceLog().find(row.trace), std::string::npos);
  }
}

struct SetUpFailure {
  const char* name;
  // A pointer to the one failure field of FakeSocketLayer that this row arms.
  std::optional<std::uint32_t> FakeSocketLayer::*failure;
  // Set only for the SO_BROADCAST step, which the unicast socket never takes, so that row is
  // skipped on unicast.
  bool broadcastOnly;
  const char* log;  // empty: the text goes to errorLog
  std::string expected;
};

TEST_F(XportManagerTest, AFailedSetUpLogsItsTextLeavesTheSocketAbsentAndStartsOverNextTime) {
  useAdapter("10.1.2.3");
  const SetUpFailure rows[] = {
      {"socket", &FakeSocketLayer::failCreate, false, "error", "Error in creating socket\n"},
      {"reuse", &FakeSocketLayer::failReuseAddress, false, "trace",
       "setsockopt SO_REUSEADDR failed with error: 98\n"},
      {"broadcast", &FakeSocketLayer::failBroadcast, true, "trace",
       "setsockopt SO_BROADCAST failed with error: 98\n"},
      {"interface pin", &FakeSocketLayer::failPin, false, "trace",
       "setsockopt IP_UNICAST_IF failed with error: 98\n"},
      {"bind", &FakeSocketLayer::failBind, false, "trace", "bind failed with error: 98\n"},
  };
  for (const auto& row : rows) {
    for (const bool broadcast : {true, false}) {
      // Broadcast runs before unicast for each step.
      if (row.broadcastOnly && !broadcast) continue;
      SCOPED_TRACE(std::string(row.name) + (broadcast ? " on broadcast" : " on unicast"));
      const auto sentBefore = sockets.sent().size();
      // Arming the field makes that step fail with error 98, which the expected text repeats.
      sockets.*row.failure = 98;
      const int result = broadcast ? manager.broadcastToClients(payload.data(), payload.size())
                                   : manager.sendToClient("10.1.2.9", payload.data(), payload.size());
      EXPECT_EQ(result, 0);
      // A row whose log is "error" takes the error log, which also empties it. Every other row
      // reads the trace log, which keeps growing, so both are searched with find.
      const std::string log = std::string(row.log) == "error" ? manager.takeErrorLog() : manager.getTraceLog();
      EXPECT_NE(log.find(row.expected), std::string::npos) << log;
      // A failed set-up leaves no socket open, and nothing was sent.
      EXPECT_TRUE(sockets.openSockets().empty());
      EXPECT_EQ(sockets.sent().size(), sentBefore);

      sockets.*row.failure = std::nullopt;
      const auto created = sockets.createdCount();
      // With the failure cleared, the same call succeeds and creates exactly one new socket. That
      // shows the failed attempt left nothing cached that would be reused.
      EXPECT_EQ(broadcast ? manager.broadcastToClients(payload.data(), payload.size())
                          : manager.sendToClient("10.1.2.9", payload.data(), payload.size()),
                1);
      EXPECT_EQ(sockets.createdCount(), created + 1);
      // Closing makes the next row start from no open socket.
      manager.closeSockets();
    }
  }
}

struct SendFailure {
  const char* name;
  // What the socket layer's send returns. -1 is a rejection, and 10 is fewer than the 124 payload
  // bytes.
  long result;
  const char* broadcastText;
  const char* unicastText;
};

// A rejected or cut-short send is reported as a failure, after the same pause.
TEST_F(XportManagerTest, ARejectedOrShortSendIsLoggedPausedAndReportedAsFailure) {
  useAdapter("10.1.2.3");
  const SendFailure rows[] = {
      {"rejected", -1, "Error broadcasting to the clients\n", "Error send message to the clients\n"},
      {"short", 10, "Not all data broadcasted to the clients\n", "Not all data sent to the clients\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    sockets.sendResult = row.result;
    // A device in the table makes the broadcast's emptying of it visible.
    manager.addDevice(reply({0x02, 2, 3, 4, 5, 6}).data(), inetAddr("10.1.2.50"));
    const auto pausesBefore = clock.sleeps().size();

    EXPECT_EQ(manager.broadcastToClients(payload.data(), payload.size()), 0);
    EXPECT_TRUE(manager.getDevices().empty()) << "the table is emptied even when the send fails";
    EXPECT_EQ(manager.sendToClient("10.1.2.50", payload.data(), payload.size()), 0);

    // One text per failed send, appended in call order: the broadcast's first, then the unicast's.
    EXPECT_EQ(manager.takeErrorLog(), std::string(row.broadcastText) + row.unicastText);
    EXPECT_TRUE(manager.getErrorLog().empty());
    // Each failed send still pauses once, so two sends add two pauses.
    EXPECT_EQ(clock.sleeps().size(), pausesBefore + 2);
    // The broadcast socket and the unicast socket both stay open after a failed send.
    EXPECT_EQ(sockets.openSockets().size(), 2u) << "both sockets stay open";
  }
}

TEST_F(XportManagerTest, AnOpenSocketIsKeptUntilClosedEvenWhenTheAdapterChanges) {
  useAdapter("10.1.2.3");
  ASSERT_EQ(manager.openBroadcastSocket(kDevicePort), 1);
  useAdapter("10.9.9.9");
  // A second open while one is open returns 1 without binding again, even though the adapter's
  // address has changed.
  EXPECT_EQ(manager.openBroadcastSocket(kDevicePort), 1);
  EXPECT_EQ(sockets.bindCount(), 1);

  manager.closeSockets();
  EXPECT_TRUE(sockets.openSockets().empty());
  // Only after closeSockets does an open bind again, this time to the newer adapter's address.
  ASSERT_EQ(manager.openBroadcastSocket(kDevicePort), 1);
  EXPECT_EQ(sockets.socket(sockets.openSockets().front()).boundAddress, inetAddr("10.9.9.9"));
}

TEST_F(XportManagerTest, CloseSocketsEmptiesTheErrorLogEvenWithNothingOpen) {
  useAdapter("10.1.2.3");
  sockets.sendResult = -1;
  manager.sendToClient("10.1.2.50", payload.data(), payload.size());
  // Two failed sends append the same line twice.
  manager.sendToClient("10.1.2.50", payload.data(), payload.size());
  EXPECT_EQ(manager.getErrorLog(), "Error send message to the clients\nError send message to the clients\n");
  manager.closeSockets();
  EXPECT_TRUE(manager.getErrorLog().empty());
  // Closing again with nothing open still leaves the log empty and does not fail.
  manager.closeSockets();
  EXPECT_TRUE(manager.getErrorLog().empty());
}

TEST_F(XportManagerTest, OnlyThirtyByteDatagramsEnterTheTableInArrivalOrder) {
  useAdapter("10.1.2.3");
  const SocketHandle socket = broadcastSocket();
  // Only 30-byte datagrams are taken in. The lengths 29, 31, 1025, 4, 124 and 130 are all dropped.
  // A MAC-ID seen again from another address is still added as a new entry.
  sockets.deliver(socket, reply({0x00, 0x20, 0x4A, 0x00, 0x00, 0x01}), inetAddr("10.1.2.10"));
  sockets.deliver(socket, reply({9, 9, 9, 9, 9, 9}, 29), inetAddr("10.1.2.11"));
  sockets.deliver(socket, reply({9, 9, 9, 9, 9, 9}, 31), inetAddr("10.1.2.12"));
  sockets.deliver(socket, reply({9, 9, 9, 9, 9, 9}, 1025), inetAddr("10.1.2.13"));
  sockets.deliver(socket, std::vector<std::uint8_t>{0x00, 0x01, 0x00, 0xF6}, inetAddr("10.1.2.3"));
  sockets.deliver(socket, std::vector<std::uint8_t>(124), inetAddr("10.1.2.3"));
  sockets.deliver(socket, std::vector<std::uint8_t>(130), inetAddr("10.1.2.3"));
  sockets.deliver(socket, reply({0x00, 0x20, 0x4A, 0x00, 0x00, 0x02}), inetAddr("192.168.0.7"));
  sockets.deliver(socket, reply({0x00, 0x20, 0x4A, 0x00, 0x00, 0x01}), inetAddr("10.1.2.99"));
  dispatch();

  const auto devices = manager.getDevices();
  ASSERT_EQ(devices.size(), 3u);
  EXPECT_EQ(devices[0].mac, (MacId{0x00, 0x20, 0x4A, 0x00, 0x00, 0x01}));
  EXPECT_EQ(devices[0].ipText, "10.1.2.10");
  EXPECT_EQ(devices[1].ipText, "192.168.0.7");
  EXPECT_EQ(devices[2].ipText, "10.1.2.99");

  const MacId twice{0x00, 0x20, 0x4A, 0x00, 0x00, 0x01};
  std::string found;
  EXPECT_EQ(manager.findDevice(twice.data(), &found), 1);
  EXPECT_EQ(found, "10.1.2.10");
  // A successful findDevice also records the found address as the target address.
  EXPECT_EQ(manager.getTargetAddress(), "10.1.2.10");
}

// A flood of answers with distinct MAC-IDs: the table keeps the first ones in arrival order and
// counts the rest, so the first match still decides among what is kept.
TEST_F(XportManagerTest, AFloodOfAnswersKeepsTheFirstInArrivalOrderAndCountsTheRest) {
  useAdapter("10.1.2.3");
  // Spreads the index over the last four octets, so every index below 2^32 gives a distinct
  // MAC-ID. The leading 0x02 keeps each one a valid device MAC-ID.
  const auto macOf = [](std::size_t index) {
    return MacId{0x02, 0x00, static_cast<std::uint8_t>(index >> 24), static_cast<std::uint8_t>(index >> 16),
                 static_cast<std::uint8_t>(index >> 8), static_cast<std::uint8_t>(index)};
  };
  const std::size_t limit = XportManager::kDeviceTableLimit;
  ASSERT_EQ(limit, 65536u);
  // 65536 plus 1000 distinct answers leaves 1000 answers not kept. The repeat below makes 1001.
  for (std::size_t i = 0; i < limit + 1000; ++i) manager.addDevice(reply(macOf(i)).data(), inetAddr("10.1.2.11"));
  // The first device answers again, from elsewhere, once the table is full.
  manager.addDevice(reply(macOf(0)).data(), inetAddr("10.1.2.99"));

  const std::vector<DeviceEntry> devices = manager.getDevices();
  ASSERT_EQ(devices.size(), limit);
  EXPECT_EQ(devices.front().mac, macOf(0));
  EXPECT_EQ(devices.back().mac, macOf(limit - 1));
  EXPECT_EQ(manager.getAnswersNotKept(), 1001u);
  EXPECT_EQ(eachAnswerOnce(devices).size(), limit);
  std::string found;
  EXPECT_EQ(manager.findDevice(macOf(0).data(), &found), 1);
  EXPECT_EQ(found, "10.1.2.11");
  EXPECT_EQ(manager.findDevice(macOf(limit - 1).data()), 1);
  EXPECT_EQ(manager.findDevice(macOf(limit).data()), 0) << "not kept";

  // The next query starts a table of its own.
  EXPECT_EQ(manager.discoverDevices(), 1);
  EXPECT_TRUE(manager.getDevices().empty());
  EXPECT_EQ(manager.getAnswersNotKept(), 0u);
}

// A MAC-ID qualifies when the low bit of its first octet (the group bit) is clear and it is not
// all zeros. That is why 0xFE passes, while 0x01, 0x33 and 0xFF as first octets fail.
TEST(DeviceMacId, OnlyAnIndividualAddressThatIsNotAllZerosCanBeADevices) {
  const struct {
    const char* name;
    MacId mac;
    bool device;
  } rows[] = {
      {"device", {0x00, 0x20, 0x4A, 0x12, 0x34, 0x56}, true},
      {"locally_administered", {0x02, 0x00, 0x00, 0x00, 0x00, 0x01}, true},
      {"last_octet_only", {0x00, 0x00, 0x00, 0x00, 0x00, 0x01}, true},
      {"first_octet_even", {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, true},
      {"all_zeros", {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, false},
      {"broadcast", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, false},
      {"ipv4_multicast", {0x01, 0x00, 0x5E, 0x00, 0x00, 0x01}, false},
      {"ipv6_multicast", {0x33, 0x33, 0x00, 0x00, 0x00, 0x01}, false},
      {"group_bit_alone", {0x01, 0x00, 0x00, 0x00, 0x00, 0x00}, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(isDeviceMacId(row.mac), row.device);
  }
}

// Whatever bytes 0-23 hold, an answer is taken or left for its MAC-ID alone, on either road in.
TEST_F(XportManagerTest, AnswersWithAMacIdNoDeviceCanHaveStayOutOfTheTable) {
  useAdapter("10.1.2.3");
  const SocketHandle socket = broadcastSocket();
  const MacId device{0x00, 0x20, 0x4A, 0x00, 0x00, 0x01};
  // All-zero, broadcast and multicast MAC-IDs arrive through the socket, alongside a reply that is
  // zeros throughout. Only the device's reply is taken in.
  sockets.deliver(socket, reply({0x00, 0x00, 0x00, 0x00, 0x00, 0x00}), inetAddr("10.1.2.10"));
  sockets.deliver(socket, reply({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), inetAddr("10.1.2.11"));
  sockets.deliver(socket, reply({0x01, 0x00, 0x5E, 0x7F, 0xFF, 0xFA}), inetAddr("10.1.2.12"));
  sockets.deliver(socket, std::vector<std::uint8_t>(kDiscoveryReplyLength, 0x00), inetAddr("10.1.2.13"));
  sockets.deliver(socket, reply(device), inetAddr("10.1.2.14"));
  dispatch();
  // The same rule holds through addDevice: a group MAC-ID is refused, while a reply with other
  // leading bytes is kept.
  manager.addDevice(reply({0x01, 0x80, 0xC2, 0x00, 0x00, 0x00}).data(), inetAddr("10.1.2.15"));
  manager.addDevice(testing::discoveryReply(device).data(), inetAddr("10.1.2.16"));

  const auto devices = manager.getDevices();
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0].ipText, "10.1.2.14");
  EXPECT_EQ(devices[1].ipText, "10.1.2.16");
  const MacId zeros{};
  // Even though all-zero replies arrived, searching for the zero MAC-ID finds nothing.
  EXPECT_EQ(manager.findDevice(zeros.data()), 0);
}

TEST_F(XportManagerTest, FindDeviceNamesTheOtherAddressesItsMacIdAnsweredFrom) {
  useAdapter("10.1.2.3");
  const MacId mac{0x00, 0x20, 0x4A, 0x00, 0x00, 0x01};
  const MacId neighbour{0x00, 0x20, 0x4A, 0x00, 0x00, 0x02};
  manager.addDevice(reply(neighbour).data(), inetAddr("10.1.2.9"));
  manager.addDevice(reply(mac).data(), inetAddr("10.1.2.10"));
  manager.addDevice(reply(mac).data(), inetAddr("10.1.2.11"));
  manager.addDevice(reply(mac).data(), inetAddr("10.1.2.10"));
  manager.addDevice(reply(mac).data(), inetAddr("10.1.2.12"));
  manager.addDevice(reply(mac).data(), inetAddr("10.1.2.11"));

  std::string found;
  std::vector<std::string> others{"stale"};
  // others lists each other address this MAC-ID answered from, once each and in first-arrival
  // order. The found address is left out. Whatever the vector held before is replaced.
  ASSERT_EQ(manager.findDevice(mac.data(), &found, &others), 1);
  EXPECT_EQ(found, "10.1.2.10") << "the earliest answer still decides";
  EXPECT_EQ(others, (std::vector<std::string>{"10.1.2.11", "10.1.2.12"}));

  ASSERT_EQ(manager.findDevice(neighbour.data(), &found, &others), 1);
  EXPECT_TRUE(others.empty());
  const MacId unknown{0x00, 0x20, 0x4A, 0x00, 0x00, 0x03};
  others = {"stale"};
  // A miss also clears others.
  EXPECT_EQ(manager.findDevice(unknown.data(), &found, &others), 0);
  EXPECT_TRUE(others.empty());
}

// Notifications with an error, of another event, or while no socket is open read nothing;
// a plain read notification then reads the waiting reply.
TEST_F(XportManagerTest, NotificationsThatCannotBeReadReadNothing) {
  struct Row {
    const char* name;
    // Handle 7 was never opened.
    bool socketOpen;  // with a reply waiting on it; else the notification names handle 7
    std::uint32_t param;
  };
  const Row rows[] = {
      {"no socket open", false, socketNotificationParam(kFdRead)},
      {"an error", true, socketNotificationParam(kFdRead, 10054)},
      {"another event", true, socketNotificationParam(kFdWrite)},
  };
  // The socket is opened once and reused, so the one reply delivered to it stays waiting across
  // every row until the final read.
  SocketHandle socket = kInvalidSocket;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.socketOpen && socket == kInvalidSocket) {
      useAdapter("10.1.2.3");
      socket = broadcastSocket();
      sockets.deliver(socket, reply({0x02, 1, 1, 1, 1, 1}), inetAddr("10.1.2.10"), false);
    }
    const auto handle = row.socketOpen ? static_cast<std::uintptr_t>(socket) : std::uintptr_t{7};
    EXPECT_EQ(manager.onSocketNotification(handle, row.param), 0);
    // Zero receive calls shows that no row attempted a read, not merely that a read found nothing.
    EXPECT_EQ(sockets.receiveCalls(), 0);
    EXPECT_TRUE(manager.getDevices().empty());
  }
  EXPECT_EQ(manager.onSocketNotification(static_cast<std::uintptr_t>(socket), socketNotificationParam(kFdRead)), 0);
  EXPECT_EQ(manager.getDevices().size(), 1u);
}

// Linux hands unicast replies to the socket bound last, so the unicast socket is read too.
TEST_F(XportManagerTest, AReplyThatLandsOnTheUnicastSocketStillEntersTheTable) {
  useAdapter("10.1.2.3");
  const SocketHandle broadcast = broadcastSocket();
  ASSERT_EQ(manager.openUnicastSocket(kDevicePort), 1);
  // The unicast socket is the most recently opened one.
  const SocketHandle unicast = sockets.openSockets().back();
  ASSERT_NE(unicast, broadcast);

  sockets.deliver(unicast, reply({0x02, 7, 7, 7, 7, 7}), inetAddr("10.1.2.40"));
  dispatch();
  // lastReceiveSocket shows which socket the notification made the manager read.
  EXPECT_EQ(sockets.lastReceiveSocket(), unicast);
  ASSERT_EQ(manager.getDevices().size(), 1u);
  EXPECT_EQ(manager.getDevices()[0].ipText, "10.1.2.40");

  // A notification naming any other socket reads the broadcast socket.
  manager.onSocketNotification(12345, socketNotificationParam(kFdRead));
  EXPECT_EQ(sockets.lastReceiveSocket(), broadcast);
}

TEST_F(XportManagerTest, FindDeviceMissesOnAnEmptyTableANullMacOrAnUnknownMac) {
  useAdapter("10.1.2.3");
  const MacId mac{0x02, 2, 3, 4, 5, 6};
  EXPECT_EQ(manager.findDevice(mac.data()), 0);
  manager.addDevice(reply(mac).data(), inetAddr("10.1.2.10"));
  ASSERT_EQ(manager.findDevice(mac.data()), 1);
  // A null MAC-ID misses, and any miss clears the target address that the earlier hit had set.
  EXPECT_EQ(manager.findDevice(nullptr), 0);
  EXPECT_TRUE(manager.getTargetAddress().empty());
  const MacId other{0x02, 2, 3, 4, 5, 7};
  std::string found = "untouched";
  EXPECT_EQ(manager.findDevice(other.data(), &found), 0);
  // A miss leaves the caller's string unchanged.
  EXPECT_EQ(found, "untouched");
  EXPECT_TRUE(manager.getTargetAddress().empty());
}

// A null reply adds nothing; no adapter is needed to check this.
TEST_F(XportManagerTest, AddDeviceIgnoresANullReply) {
  manager.addDevice(nullptr, inetAddr("10.1.2.10"));
  EXPECT_TRUE(manager.getDevices().empty());
}

TEST_F(XportManagerTest, AMissingSettingReadsAndIsEnteredAsEmptyText) {
  // Asking for a missing key returns empty text and also enters that key into the settings with an
  // empty value.
  EXPECT_EQ(manager.settingValue("NEWIP"), "");
  EXPECT_EQ(manager.getSettings(), (std::map<std::string, std::string>{{"NEWIP", ""}}));
}

// Runs a test in a fresh temporary working directory, and returns to the old one after.
class ScopedWorkingDirectory {
 public:
  // Keeps drawing random names until create_directory makes a new folder. It returns false when
  // the name already exists.
  ScopedWorkingDirectory() : previous_(std::filesystem::current_path()) {
    std::random_device random;
    do {
      path_ = std::filesystem::temp_directory_path() / ("netvell-config-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(path_));
    std::filesystem::current_path(path_);
  }
  ~ScopedWorkingDirectory() {
    // Returns to the previous folder before removing this one, so the folder being removed is not
    // the working directory.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(path_);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

TEST(XportManagerConfigurationTest, TheConstructorReadsTheFileInTheWorkingDirectory) {
  FakeSocketLayer sockets;
  FakeClock clock;
  FakeInterfaceTables tables;
  FakeErrorText errorText;
  ScopedWorkingDirectory directory;
  // Written in binary, so the CR before the LF reaches the reader. The blanks around the
  // separator, the CR and the missing final line feed must all be tolerated, as the checks below
  // show.
  std::ofstream(directory.path() / "Netvell.config", std::ios::binary) << "NEWIP ; 10.0.0.5\r\nNEWgateway;10.0.0.1";

  XportManager manager(LinkPorts{sockets, clock, tables, errorText});
  // When the file opens, nothing is logged.
  EXPECT_TRUE(manager.getErrorLog().empty());
  EXPECT_EQ(manager.settingValue("NEWIP"), "10.0.0.5");
  EXPECT_EQ(manager.settingValue("NEWgateway"), "10.0.0.1");
}

TEST(XportManagerConfigurationTest, AMissingOrUnreadableFileIsLoggedAndLeavesNoSettings) {
  FakeSocketLayer sockets;
  FakeClock clock;
  FakeInterfaceTables tables;
  FakeErrorText errorText;
  for (const bool asFolder : {false, true}) {
    SCOPED_TRACE(asFolder ? "a folder of that name" : "no file");
    ScopedWorkingDirectory directory;
    // A folder with the file's name cannot be read as a file, so it is logged the same way as a
    // missing file.
    if (asFolder) std::filesystem::create_directory(directory.path() / "Netvell.config");
    XportManager manager(LinkPorts{sockets, clock, tables, errorText});
    EXPECT_EQ(manager.getErrorLog(), "Unable to open configuration file: \"Netvell.config\"\n");
    EXPECT_TRUE(manager.getSettings().empty());
  }
}

TEST(XportManagerConfigurationTest, AWorkingDirectoryOfAnyLengthWorks) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows keeps the working folder within MAX_PATH (260) characters";
#endif
  FakeSocketLayer sockets;
  FakeClock clock;
  FakeInterfaceTables tables;
  FakeErrorText errorText;
  ScopedWorkingDirectory directory;
  std::filesystem::path deep = directory.path();
  // Twelve levels of 40 characters add more than 480 characters to the path. The manager must
  // still find its file there.
  for (int level = 0; level < 12; ++level) deep /= std::string(40, static_cast<char>('a' + level));
  std::filesystem::create_directories(deep);
  std::filesystem::current_path(deep);
  std::ofstream("Netvell.config") << "NEWIP;10.0.0.8\n";

  XportManager manager(LinkPorts{sockets, clock, tables, errorText});
  EXPECT_EQ(manager.settingValue("NEWIP"), "10.0.0.8");
}

}  // namespace
}  // namespace netvell
