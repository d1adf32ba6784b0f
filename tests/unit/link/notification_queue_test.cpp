#include "link/notification_queue.h"

#include <gtest/gtest.h>

#include <thread>

#include "link/net/address_text.h"
#include "link/xport_manager.h"
#include "tests/fakes/discovery_reply.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/fake_interface_tables.h"
#include "tests/fakes/fake_socket_layer.h"

namespace netvell {
namespace {

using testing::FakeClock;
using testing::FakeErrorText;
using testing::FakeInterfaceTables;
using testing::FakeSocketLayer;

// Builds a discovery reply whose MAC differs only in its last octet, so devices can be told apart
// by mac[5].
std::vector<std::uint8_t> reply(std::uint8_t lastMacOctet) {
  return testing::discoveryReply({0, 0, 0, 0, 0, lastMacOctet});
}

class NotificationQueueTest : public ::testing::Test {
 protected:
  NotificationQueueTest() : manager({sockets, clock, tables, errorText}) {
    tables.addresses.resize(1);
    tables.addresses[0].friendlyName = "lab";
    tables.addresses[0].unicast = {ListedAddress{true, inetAddr("10.0.0.1"), "10.0.0.1"}};
    manager.setWindow(&queue);
    manager.setNicFriendlyName("lab");
  }
  SocketHandle openBroadcastSocket() {
    EXPECT_EQ(manager.resolveAdapter(4), 1);
    EXPECT_EQ(manager.discoverDevices(), 1);
    return sockets.openSockets().at(0);
  }

  FakeSocketLayer sockets;
  FakeClock clock;
  FakeInterfaceTables tables;
  FakeErrorText errorText;
  NotificationQueue queue;
  XportManager manager;
};

TEST_F(NotificationQueueTest, PendingNotificationsRunInOrderOnTheCallingThread) {
  const SocketHandle socket = openBroadcastSocket();
  sockets.deliver(socket, reply(1), inetAddr("10.0.0.2"));
  sockets.deliver(socket, reply(2), inetAddr("10.0.0.3"));
  EXPECT_EQ(manager.getDevices().size(), 0u) << "nothing runs before the owner dispatches";
  // Each delivery queued one notification; the returned count is the number that ran, and a second
  // call finds none left.
  EXPECT_EQ(queue.dispatchPending(manager), 2u);
  const auto devices = manager.getDevices();
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0].mac[5], 1);
  EXPECT_EQ(devices[1].ipText, "10.0.0.3");
  EXPECT_EQ(queue.dispatchPending(manager), 0u);
}

TEST_F(NotificationQueueTest, DispatchForWakesForNotificationsPostedFromAnotherThread) {
  const SocketHandle socket = openBroadcastSocket();
  std::thread poster([&] {
    for (std::uint8_t octet = 1; octet <= 20; ++octet) {
      sockets.deliver(socket, reply(octet), inetAddr("10.0.0.2"));
    }
  });
  std::size_t ran = 0;
  // Each dispatchFor waits up to 50 ms; the bound of 100 rounds ends the loop if notifications go
  // missing, rather than hanging the test.
  for (int round = 0; round < 100 && ran < 20; ++round) {
    ran += queue.dispatchFor(manager, std::chrono::milliseconds(50));
  }
  poster.join();
  EXPECT_EQ(ran, 20u);
  const auto devices = manager.getDevices();
  ASSERT_EQ(devices.size(), 20u);
  for (std::size_t index = 0; index < devices.size(); ++index) {
    EXPECT_EQ(devices[index].mac[5], index + 1) << "arrival order is kept";
  }
}

}  // namespace
}  // namespace netvell
