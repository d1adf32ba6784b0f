// The Linux socket layer's own promises, with datagrams sent from a segment namespace to the
// host namespace of the standard topology.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "link/datagrams.h"
#include "link/net/address_text.h"
#include "link/net/notification_window.h"
#include "link/net/posix_socket_layer.h"
#include "tests/net/support/netns_lab.h"

namespace netvell {
namespace {

using namespace std::chrono_literals;
using testing::NamespaceScope;

// Counts notifications and lets a test wait for them.
class CountingWindow final : public NotificationWindow {
 public:
  // Counts every post made through this window; once markClosed has run, each post is also counted
  // as one after close.
  void postSocketNotification(SocketHandle, std::uint32_t lParam) override {
    if (slowPosts) {
      std::this_thread::sleep_for(100us);  // widens the window in which a close may come
    }
    std::lock_guard lock(mutex_);
    // Counted under the same lock that markClosed takes, so a post counts as after close exactly
    // when markClosed finished before the post took the lock.
    postsAfterClose_ += closed_ ? 1 : 0;
    ++count_;
    lastParam_ = lParam;
    // Wakes waitFor and settle, which both recheck count_ under the mutex.
    changed_.notify_all();
  }
  // Waits until at least `count` arrived; false at the timeout.
  bool waitFor(std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // The predicate form returns true at once if enough posts arrived before the call, and it
    // survives spurious wakeups.
    return changed_.wait_for(lock, timeout, [&] { return count_ >= count; });
  }
  // Waits until no notification has come for `quiet`, at most `limit`; the count then.
  std::size_t settle(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::unique_lock lock(mutex_);
    // Each round remembers the count and waits up to `quiet` for it to change; a round with no
    // change ends the loop. Example: with quiet 300 ms and limit 5000 ms, posts every 10 ms keep
    // it looping until the 5 s deadline, while a 300 ms gap ends it early.
    for (std::size_t seen = count_; std::chrono::steady_clock::now() < deadline; seen = count_) {
      if (!changed_.wait_for(lock, quiet, [&] { return count_ != seen; })) {
        break;
      }
    }
    return count_;
  }
  std::uint32_t lastParam() {
    std::lock_guard lock(mutex_);
    return lastParam_;
  }
  void markClosed() {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  std::size_t postsAfterClose() {
    std::lock_guard lock(mutex_);
    return postsAfterClose_;
  }

  bool slowPosts = false;  // set before the socket is registered

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t count_ = 0;
  std::uint32_t lastParam_ = 0;
  bool closed_ = false;
  std::size_t postsAfterClose_ = 0;
};

// Each test owns a plain UDP socket in segment a's namespace that sends the datagrams, while the
// test's thread stays in the host namespace, where the layer's sockets are made.
class SocketLayerTest : public testing::NetnsTopologyTest {
 protected:
  void SetUp() override {
    NetnsTopologyTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    {
      // A socket keeps the namespace it was created in, so it still sends from segment a after
      // this scope returns the thread to the test's namespace.
      NamespaceScope inSegment(topology().a.ns);
      ASSERT_TRUE(inSegment.entered());
      device_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = inetAddr(topology().a.segmentAddress);
    // Port 0 lets the kernel choose one; only the address matters, because the tests compare the
    // sender with segmentAddress.
    ASSERT_EQ(bind(device_, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
    // Held for the whole test, so the sockets that open creates on this thread belong to the host
    // namespace.
    inHost_ = std::make_unique<NamespaceScope>(topology().host);
    ASSERT_TRUE(inHost_->entered());
  }
  void TearDown() override {
    if (device_ >= 0) {
      close(device_);
    }
    // Leaves the host namespace before the base TearDown deletes the lab's namespaces.
    inHost_.reset();
    NetnsTopologyTest::TearDown();
  }

  // A socket of `layer` at the host's address on segment a, port 30718.
  SocketHandle open(PosixSocketLayer& layer, NotificationWindow* window) {
    const SocketHandle socket = layer.createUdpSocket();
    EXPECT_NE(socket, kInvalidSocket);
    // Each row of the first test binds the same port again after the previous socket was closed,
    // so reuse is enabled before the bind.
    EXPECT_TRUE(layer.enableReuseAddress(socket));
    EXPECT_TRUE(layer.bindTo(socket, inetAddr(topology().a.hostAddress), kDevicePort));
    // A null window leaves the socket unregistered; the "direct" rows pass null and poll the
    // socket themselves.
    layer.notifyReadable(socket, window);
    return socket;
  }

  // Sends `count` datagrams of `length` bytes from the segment to that socket.
  void sendFromSegment(std::size_t length, int count = 1) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(kDevicePort);
    to.sin_addr.s_addr = inetAddr(topology().a.hostAddress);
    // A length of 0 sends an empty datagram, which still arrives and reads as 0 bytes.
    const std::vector<std::uint8_t> bytes(length, 0x5A);
    for (int index = 0; index < count; ++index) {
      ASSERT_EQ(sendto(device_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
                static_cast<ssize_t>(length));
    }
  }

  int device_ = -1;

 private:
  std::unique_ptr<NamespaceScope> inHost_;
};

TEST_F(SocketLayerTest, ReadsFitTheBufferOrConsumeTheDatagramAsTooLong) {
  struct Row {
    const char* name;
    bool registered;
    std::size_t length;
    long expected;  // -1: too long
  };
  // The expected values put the limit at 1024 bytes: 1024 fits and 1025 is too long. 3000 bytes
  // exceed a veth's default 1500-byte MTU, so that datagram arrives reassembled from fragments.
  const Row rows[] = {{"queued, empty", true, 0, 0},           {"queued, fits exactly", true, 1024, 1024},
                      {"queued, one byte over", true, 1025, -1}, {"queued, fragmented", true, 3000, -1},
                      {"direct, fits exactly", false, 1024, 1024}, {"direct, one byte over", false, 1025, -1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PosixSocketLayer layer;
    CountingWindow window;
    const SocketHandle socket = open(layer, row.registered ? &window : nullptr);
    sendFromSegment(row.length);
    if (row.registered) {
      ASSERT_TRUE(window.waitFor(1, 2000ms));
      // The parameter the window receives has to encode a read event.
      EXPECT_EQ(window.lastParam(), socketNotificationParam(kFdRead));
    } else {
      pollfd readable{socket, POLLIN, 0};
      ASSERT_EQ(poll(&readable, 1, 2000), 1);
    }
    std::uint8_t buffer[kReceiveBufferSize];
    NetAddress sender = 0;
    EXPECT_EQ(layer.receiveFrom(socket, buffer, sizeof buffer, &sender), row.expected);
    if (row.expected < 0) {
      EXPECT_EQ(layer.lastErrorCode(), static_cast<std::uint32_t>(EMSGSIZE));
    } else {
      EXPECT_EQ(inetNtoa(sender), topology().a.segmentAddress);
    }
    // The second read must find nothing: a too-long datagram is discarded, not left for a retry
    // with a bigger buffer.
    EXPECT_EQ(layer.receiveFrom(socket, buffer, sizeof buffer, &sender), -1) << "consumed either way";
    EXPECT_EQ(layer.lastErrorCode(), static_cast<std::uint32_t>(EAGAIN));
    layer.closeSocket(socket);
  }
}

TEST_F(SocketLayerTest, FloodIsDrainedIntoABoundedQueueAndTheRestDropped) {
  constexpr std::size_t kLimit = 64 * 1024;
  // The limit is in bytes, as the check below assumes: 64 KiB holds at most 131 datagrams of 500
  // bytes (65536 / 500), so sending 3000 has to overflow.
  PosixSocketLayer layer(kReceiveBufferSize, kLimit);
  CountingWindow window;
  const SocketHandle socket = open(layer, &window);

  sendFromSegment(500, 3000);
  // Returns once 300 ms pass with no notification, or after 5 s at most.
  const std::size_t announced = window.settle(300ms, 5000ms);

  EXPECT_GT(layer.droppedDatagrams(), 0u);
  EXPECT_LE(announced * 500, kLimit) << "no more is held than the bound";
  std::uint8_t buffer[kReceiveBufferSize];
  NetAddress sender = 0;
  std::size_t read = 0;
  // Reads until the queue is empty, when receiveFrom returns -1 instead of 500.
  while (layer.receiveFrom(socket, buffer, sizeof buffer, &sender) == 500) {
    ++read;
  }
  EXPECT_EQ(read, announced) << "one notification per queued datagram";
  layer.closeSocket(socket);
}

TEST_F(SocketLayerTest, NoNotificationFollowsTheCloseOfItsSocket) {
  PosixSocketLayer layer;
  CountingWindow window;
  // Slows each post so that closeSocket is likely to land while a post is in progress.
  window.slowPosts = true;
  const SocketHandle socket = open(layer, &window);

  std::thread flood([this] { sendFromSegment(30, 2000); });
  // Ensures datagrams are already being delivered when the close happens.
  ASSERT_TRUE(window.waitFor(50, 3000ms));
  layer.closeSocket(socket);
  // Marked only after closeSocket returns, so any post counted from here on came after the close.
  window.markClosed();
  flood.join();
  // Gives any late post time to arrive before the count is checked.
  window.settle(100ms, 1000ms);

  EXPECT_EQ(window.postsAfterClose(), 0u);
}

}  // namespace
}  // namespace netvell
