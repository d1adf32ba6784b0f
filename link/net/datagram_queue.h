#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "link/net/socket_layer.h"

namespace netvell {

// A datagram as a queue holds it: the bytes kept, the length it really had, and its sender.
struct QueuedDatagram {
  std::vector<std::uint8_t> bytes;  // empty when the datagram was longer than the queue keeps
  std::size_t length = 0;
  NetAddress sender = 0;

  // False when the bytes were not kept: the datagram reads as too long for any buffer.
  bool complete() const { return bytes.size() == length; }
};

// Datagrams in arrival order under a byte bound. Touches no descriptor; not thread-safe (its
// owner guards it).
class DatagramQueue {
 public:
  // Each datagram keeps at most `storedLength` bytes; a longer one keeps none. The queue holds
  // at most `limitBytes`, counting each datagram's kept bytes and a fixed overhead.
  DatagramQueue(std::size_t storedLength, std::size_t limitBytes);

  // False, and counted as dropped, when the datagram would take the queue past its bound.
  bool push(const std::uint8_t* bytes, std::size_t length, NetAddress sender);
  // The oldest datagram, if any.
  std::optional<QueuedDatagram> pop();

  bool empty() const { return datagrams_.empty(); }
  std::size_t heldBytes() const { return heldBytes_; }
  std::uint64_t dropped() const { return dropped_; }

  // What a queued datagram costs besides its kept bytes.
  static constexpr std::size_t kOverheadBytes = 64;

 private:
  std::size_t cost(const QueuedDatagram& datagram) const { return datagram.bytes.size() + kOverheadBytes; }

  std::size_t storedLength_;
  std::size_t limitBytes_;
  std::deque<QueuedDatagram> datagrams_;
  std::size_t heldBytes_ = 0;
  std::uint64_t dropped_ = 0;
};

}  // namespace netvell
