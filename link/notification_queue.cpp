/*
 * Passes socket notifications from the posting thread to the dispatching thread. Each post appends
 * to the deque under the mutex and wakes one waiter. Each dispatch swaps the whole deque out under
 * the lock and runs that batch with the lock released, so a post never waits while the manager
 * works.
 */
#include "link/notification_queue.h"

#include "link/xport_manager.h"

namespace netvell {

void NotificationQueue::postSocketNotification(SocketHandle socket, std::uint32_t lParam) {
  {
    std::lock_guard lock(mutex_);
    queue_.emplace_back(socket, lParam);
  }
  posted_.notify_one();
}

std::size_t NotificationQueue::dispatchPending(XportManager& manager) {
  std::unique_lock lock(mutex_);
  // Swapping in an empty deque takes everything posted so far in one step; posts made during the
  // run land in the fresh deque.
  auto batch = std::exchange(queue_, {});
  lock.unlock();
  return run(manager, std::move(batch));
}

std::size_t NotificationQueue::dispatchFor(XportManager& manager, std::chrono::milliseconds duration) {
  const auto deadline = std::chrono::steady_clock::now() + duration;
  std::size_t count = 0;
  std::unique_lock lock(mutex_);
  // With a predicate, wait_until returns true at once while the queue is non-empty, even past the
  // deadline, so the loop ends only when the deadline passes with nothing queued.
  while (posted_.wait_until(lock, deadline, [this] { return !queue_.empty(); })) {
    auto batch = std::exchange(queue_, {});
    lock.unlock();
    count += run(manager, std::move(batch));
    lock.lock();
  }
  return count;
}

// Without the queue's lock: the manager takes its own.
std::size_t NotificationQueue::run(XportManager& manager,
                                   std::deque<std::pair<SocketHandle, std::uint32_t>> batch) {
  for (const auto& [socket, lParam] : batch) {
    manager.onSocketNotification(static_cast<std::uintptr_t>(socket), lParam);
  }
  return batch.size();
}

}  // namespace netvell
