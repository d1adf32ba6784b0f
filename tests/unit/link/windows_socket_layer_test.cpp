// Runs under wine in the test run's own namespace, which holds only lo: these tests open sockets.
#include "link/net/windows_socket_layer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "link/net/address_text.h"
#include "link/net/notification_window.h"
#include "link/net/windows_interface_tables.h"
#include "link/net/windows_next_hops.h"
#include "link/net/windows_reachability_probe.h"
#include "tests/fakes/fake_next_hops.h"

namespace netvell {
namespace {

constexpr std::uint16_t kPort = 47118;

// Notifications as they come, waited for with a bound that only a fault reaches.
class WaitingWindow final : public NotificationWindow {
 public:
  // Called by the layer when a socket becomes readable, possibly on another thread, so the list is
  // guarded by the mutex and any waiter is woken.
  void postSocketNotification(SocketHandle socket, std::uint32_t lParam) override {
    std::lock_guard lock(mutex_);
    posted_.emplace_back(socket, lParam);
    arrived_.notify_all();
  }
  // Returns after count notifications or ten seconds, whichever comes first; a missing
  // notification shows as a short list that the caller's size check catches.
  std::vector<std::pair<SocketHandle, std::uint32_t>> waitFor(std::size_t count) {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, std::chrono::seconds(10), [&] { return posted_.size() >= count; });
    return posted_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::pair<SocketHandle, std::uint32_t>> posted_;
};

// Takes the loopback adapter's index from the system's IPv4 listing, or 0 when none is listed,
// which the tests treat as a failure.
std::uint32_t loopbackIndex() {
  std::vector<AdapterAddresses> adapters;
  WindowsInterfaceTables().listAddresses(ListingFamily::Inet, adapters);
  for (const AdapterAddresses& adapter : adapters) {
    if (adapter.ifType == IF_TYPE_SOFTWARE_LOOPBACK) return adapter.ifIndex;
  }
  return 0;
}

// A plain Winsock socket that sends to the layer's socket, as a device would.
void sendFromOutside(const std::vector<std::uint8_t>& bytes) {
  const SOCKET sender = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(kPort);
  to.sin_addr.s_addr = inetAddr("127.0.0.1");
  sendto(sender, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), 0,
         reinterpret_cast<const sockaddr*>(&to), sizeof to);
  closesocket(sender);
}

struct WindowsSocketLayerTest : ::testing::Test {
  FakeNextHops nextHops;
  // Built on nextHops, which the refused-unicast test fills with routes.
  WindowsSocketLayer layer{nextHops};
  // Set after the layer in declaration order; the index comes from the system listing, not from a
  // fake.
  std::uint32_t lo = loopbackIndex();

  SocketHandle boundSocket() {
    const SocketHandle socket = layer.createUdpSocket();
    EXPECT_NE(socket, kInvalidSocket);
    EXPECT_TRUE(layer.enableReuseAddress(socket));
    EXPECT_TRUE(layer.pinToInterface(socket, lo)) << layer.lastErrorCode();
    EXPECT_TRUE(layer.bindTo(socket, inetAddr("127.0.0.1"), kPort)) << layer.lastErrorCode();
    return socket;
  }
};

TEST_F(WindowsSocketLayerTest, EachArrivingDatagramIsAnnouncedAndReadInOrderWithItsSender) {
  ASSERT_NE(lo, 0u) << "the namespace's loopback is listed";
  WaitingWindow window;
  const SocketHandle socket = boundSocket();
  layer.notifyReadable(socket, &window);
  sendFromOutside(std::vector<std::uint8_t>(30, 0x11));
  sendFromOutside(std::vector<std::uint8_t>(4, 0x22));

  // Two datagrams give two notifications, each a read notification for this socket.
  const auto posted = window.waitFor(2);
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0], std::make_pair(socket, socketNotificationParam(kFdRead)));
  std::uint8_t buffer[64];
  NetAddress sender = 0;
  // Reads keep datagram boundaries: the first gives the 30-byte datagram with its sender, the
  // second the 4-byte one.
  EXPECT_EQ(layer.receiveFrom(socket, buffer, sizeof buffer, &sender), 30);
  EXPECT_EQ(buffer[0], 0x11);
  EXPECT_EQ(sender, inetAddr("127.0.0.1"));
  EXPECT_EQ(layer.receiveFrom(socket, buffer, sizeof buffer, &sender), 4);
  EXPECT_LE(layer.receiveFrom(socket, buffer, sizeof buffer, &sender), 0) << "nothing more is pending";
  layer.closeSocket(socket);
}

TEST_F(WindowsSocketLayerTest, ADatagramLongerThanTheBufferIsDroppedWithTheSystemsCode) {
  WaitingWindow window;
  const SocketHandle socket = boundSocket();
  layer.notifyReadable(socket, &window);
  sendFromOutside(std::vector<std::uint8_t>(130, 0x33));
  window.waitFor(1);
  std::uint8_t buffer[30];
  // The 130-byte datagram does not fit the 30-byte buffer, so the read fails with WSAEMSGSIZE.
  EXPECT_LT(layer.receiveFrom(socket, buffer, sizeof buffer, nullptr), 0);
  EXPECT_EQ(layer.lastErrorCode(), static_cast<std::uint32_t>(WSAEMSGSIZE));
  layer.closeSocket(socket);
}

TEST_F(WindowsSocketLayerTest, UnicastsThatCannotReachOneDeviceOnTheLinkAreRefusedUnsent) {
  const SocketHandle socket = boundSocket();
  nextHops.routes = {{"10.9.0.0", 16, 0, nullptr}, {"0.0.0.0", 0, 0, "10.9.0.1"}};
  const std::uint8_t record[4] = {0, 0, 0, 0xF6};
  struct Row {
    const char* destination;
    int code;
  };
  // The any, loopback and multicast addresses get WSAEADDRNOTAVAIL; the link-local address gets
  // WSAENETUNREACH.
  const Row rows[] = {{"0.0.0.0", WSAEADDRNOTAVAIL},
                      {"127.0.0.1", WSAEADDRNOTAVAIL},
                      {"224.0.0.1", WSAEADDRNOTAVAIL},
                      {"169.254.7.7", WSAENETUNREACH}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.destination);
    // Each refusal returns -1 and leaves its code for lastErrorCode.
    EXPECT_EQ(layer.sendTo(socket, record, sizeof record, inetAddr(row.destination), kPort), -1);
    EXPECT_EQ(layer.lastErrorCode(), static_cast<std::uint32_t>(row.code));
  }
  layer.closeSocket(socket);
}

TEST_F(WindowsSocketLayerTest, ASocketIsPinnedBeforeItsBroadcastsAndGoneOnceClosed) {
  const SocketHandle socket = layer.createUdpSocket();
  EXPECT_FALSE(layer.pinToInterface(socket, 0)) << "index 0 would undo a pin";
  ASSERT_TRUE(layer.enableBroadcast(socket));
  // Broadcast is enabled but the socket is not pinned, so the bind is refused.
  EXPECT_FALSE(layer.bindTo(socket, inetAddr("127.0.0.1"), kPort)) << "a broadcast socket is pinned first";
  layer.closeSocket(socket);
  // After closeSocket the handle is no longer a socket, so calls on it fail with WSAENOTSOCK.
  EXPECT_FALSE(layer.enableReuseAddress(socket));
  EXPECT_EQ(layer.lastErrorCode(), static_cast<std::uint32_t>(WSAENOTSOCK));
  EXPECT_NE(layer.createUdpSocket(), socket) << "handles are not reused";
}

// The system's routes and probe in the namespace: only lo, no route anywhere else.
TEST(WindowsNextHopsAndProbe, OnlyLoopbackIsReachableAndNotKnowingIsNoFreeAddress) {
  WindowsNextHops routes;
  const std::uint32_t lo = loopbackIndex();
  ASSERT_NE(lo, 0u);
  EXPECT_EQ(routes.nextHop(inetAddr("10.77.1.5"), lo, 0).kind, NextHop::Kind::Unknown) << "no route there";

  WindowsReachabilityProbe probe(routes);
  const ProbeResult loopback = probe.probe(inetAddr("127.0.0.1"), 2, std::nullopt);
  EXPECT_EQ(loopback.outcome, ProbeOutcome::Answered) << loopback.errorCode;
  EXPECT_EQ(probe.probe(inetAddr("10.77.1.5"), 2, std::nullopt).outcome, ProbeOutcome::Failed);
  EXPECT_EQ(probe.probe(inetAddr("224.0.0.1"), 2, std::nullopt).outcome, ProbeOutcome::Silent)
      << "no single host can answer there; nothing is sent";
}

}  // namespace
}  // namespace netvell
