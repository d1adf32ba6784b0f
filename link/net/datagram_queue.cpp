/*
 * Queues datagrams in arrival order under a byte bound; each costs its kept bytes plus
 * kOverheadBytes, push adds that cost to heldBytes_ and pop subtracts the same, so heldBytes_
 * stays the sum over what is queued.
 */
#include "link/net/datagram_queue.h"

#include <utility>

namespace netvell {

DatagramQueue::DatagramQueue(std::size_t storedLength, std::size_t limitBytes)
    : storedLength_(storedLength), limitBytes_(limitBytes) {}

bool DatagramQueue::push(const std::uint8_t* bytes, std::size_t length, NetAddress sender) {
  // A longer datagram still queues, with no bytes, so pop can report its length: storedLength 1500
  // and length 2000 keep 0 bytes and cost 64.
  const std::size_t kept = length <= storedLength_ ? length : 0;
  if (heldBytes_ + kept + kOverheadBytes > limitBytes_) {
    ++dropped_;
    return false;
  }
  QueuedDatagram datagram{std::vector<std::uint8_t>(bytes, bytes + kept), length, sender};
  heldBytes_ += cost(datagram);
  datagrams_.push_back(std::move(datagram));
  return true;
}

std::optional<QueuedDatagram> DatagramQueue::pop() {
  if (datagrams_.empty()) {
    return std::nullopt;
  }
  QueuedDatagram datagram = std::move(datagrams_.front());
  datagrams_.pop_front();
  heldBytes_ -= cost(datagram);
  return datagram;
}

}  // namespace netvell
