/*
 * Tests DatagramQueue, a first-in first-out queue. Each pushed datagram costs its stored length
 * plus kOverheadBytes against a byte bound, and a push that would pass the bound is refused and
 * counted by dropped(). The first constructor argument is the longest datagram kept. A longer one
 * keeps its place and length but no bytes, so complete() is false. Every pop gives back what its
 * push cost.
 */
#include "link/net/datagram_queue.h"

#include <gtest/gtest.h>

#include <vector>

namespace netvell {
namespace {

constexpr std::size_t kOverhead = DatagramQueue::kOverheadBytes;

std::vector<std::uint8_t> bytesOf(std::size_t length, std::uint8_t fill) {
  return std::vector<std::uint8_t>(length, fill);
}

TEST(DatagramQueueTest, PopsInArrivalOrderWithLengthAndSender) {
  // Datagrams of up to 8 bytes are kept, and the queue may hold at most 1024 bytes.
  DatagramQueue queue(8, 1024);
  const auto first = bytesOf(3, 0x11);
  // A zero-length datagram is still queued and popped in its turn.
  const auto second = bytesOf(0, 0);
  const auto third = bytesOf(8, 0x33);
  ASSERT_TRUE(queue.push(first.data(), first.size(), 1));
  ASSERT_TRUE(queue.push(second.data(), second.size(), 2));
  ASSERT_TRUE(queue.push(third.data(), third.size(), 3));

  for (const auto& [bytes, sender] : {std::pair{first, 1u}, std::pair{second, 2u}, std::pair{third, 3u}}) {
    const auto datagram = queue.pop();
    ASSERT_TRUE(datagram.has_value());
    EXPECT_EQ(datagram->bytes, bytes);
    EXPECT_EQ(datagram->length, bytes.size());
    EXPECT_EQ(datagram->sender, sender);
    EXPECT_TRUE(datagram->complete());
  }
  EXPECT_FALSE(queue.pop().has_value());
  EXPECT_TRUE(queue.empty());
  EXPECT_EQ(queue.heldBytes(), 0u) << "every pop gives back what its push took";
}

// A datagram longer than the queue keeps still takes its place in the order, so that its
// reader learns it was too long; it costs only the overhead.
TEST(DatagramQueueTest, KeepsNoBytesOfADatagramLongerThanItStores) {
  DatagramQueue queue(8, 1024);
  const auto longer = bytesOf(9, 0x44);
  ASSERT_TRUE(queue.push(longer.data(), longer.size(), 7));
  EXPECT_EQ(queue.heldBytes(), kOverhead);

  const auto datagram = queue.pop();
  ASSERT_TRUE(datagram.has_value());
  EXPECT_TRUE(datagram->bytes.empty());
  EXPECT_EQ(datagram->length, 9u);
  EXPECT_EQ(datagram->sender, 7u);
  EXPECT_FALSE(datagram->complete());
}

TEST(DatagramQueueTest, DropsWhatWouldPassTheBoundAndTakesMoreOnceRoomIsMade) {
  struct Row {
    const char* name;
    std::size_t length;
    std::size_t fitting;  // pushes of `length` that fit a bound of two 8-byte datagrams
  };
  // The bound fits exactly two 8-byte datagrams with their overhead. With 7-byte ones, two cost 2
  // * (7 + kOverhead) and leave 2 bytes, less than a third would need.
  const std::size_t bound = 2 * (8 + kOverhead);
  const Row rows[] = {
      {"exactly at the bound", 8, 2},
      {"shorter, still no room for a third", 7, 2},
      {"empty datagrams cost their overhead", 0, bound / kOverhead},
      {"too long ones cost their overhead", 100, bound / kOverhead},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DatagramQueue queue(8, bound);
    const auto bytes = bytesOf(row.length, 0x55);
    std::size_t accepted = 0;
    for (int push = 0; push < 100; ++push) {
      accepted += queue.push(bytes.data(), bytes.size(), 1) ? 1u : 0u;
    }
    EXPECT_EQ(accepted, row.fitting);
    // Each of the 100 pushes is either accepted or counted as dropped.
    EXPECT_EQ(queue.dropped(), 100u - row.fitting);
    EXPECT_LE(queue.heldBytes(), bound);

    ASSERT_TRUE(queue.pop().has_value());
    // One pop frees room for at least one more datagram of the same length.
    EXPECT_TRUE(queue.push(bytes.data(), bytes.size(), 2)) << "a pop makes room again";
    EXPECT_EQ(queue.dropped(), 100u - row.fitting) << "an accepted push drops nothing";
  }
}

}  // namespace
}  // namespace netvell
