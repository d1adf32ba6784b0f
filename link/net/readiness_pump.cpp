/*
 * Runs one epoll thread that hands each readable descriptor's caller-chosen 64-bit key to a
 * callback. An eventfd under the reserved key UINT64_MAX stops it, so callers must never use that
 * key. The thread starts only when epoll, eventfd and that registration all succeed; the
 * destructor writes the eventfd, then joins.
 */
#include "link/net/readiness_pump.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace netvell {

namespace {
constexpr std::uint64_t kWakeKey = UINT64_MAX;
}

ReadinessPump::ReadinessPump(std::function<void(std::uint64_t)> ready)
    : ready_(std::move(ready)),
      epoll_(epoll_create1(EPOLL_CLOEXEC)),
      wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (epoll_ >= 0 && wake_ >= 0 && add(wake_, kWakeKey)) {
    thread_ = std::jthread([this] { run(); });
  }
}

ReadinessPump::~ReadinessPump() {
  if (thread_.joinable()) {
    const std::uint64_t one = 1;
    // Any nonzero count makes the eventfd readable, which run treats as the stop key.
    [[maybe_unused]] const ssize_t written = write(wake_, &one, sizeof one);
    thread_.join();
  }
  if (wake_ >= 0) {
    close(wake_);
  }
  if (epoll_ >= 0) {
    close(epoll_);
  }
}

bool ReadinessPump::add(int descriptor, std::uint64_t key, bool once) {
  if (epoll_ < 0) {
    errno = EBADF;
    return false;
  }
  epoll_event event{};
  event.events = EPOLLIN | (once ? EPOLLONESHOT : 0u);
  event.data.u64 = key;
  return epoll_ctl(epoll_, EPOLL_CTL_ADD, descriptor, &event) == 0;
}

void ReadinessPump::rearm(int descriptor, std::uint64_t key) {
  epoll_event event{};
  event.events = EPOLLIN | EPOLLONESHOT;
  event.data.u64 = key;
  epoll_ctl(epoll_, EPOLL_CTL_MOD, descriptor, &event);
}

void ReadinessPump::remove(int descriptor) { epoll_ctl(epoll_, EPOLL_CTL_DEL, descriptor, nullptr); }

bool ReadinessPump::onPumpThread() const { return std::this_thread::get_id() == thread_.get_id(); }

// The pump thread: waits, then hands each readable key to `ready_`, until woken to stop.
void ReadinessPump::run() {
  epoll_event events[64];
  for (;;) {
    const int count = epoll_wait(epoll_, events, 64, -1);
    // A signal only restarts the wait; any other failure ends the thread for good.
    if (count < 0 && errno != EINTR) {
      return;
    }
    for (int index = 0; index < count; ++index) {
      // Stops at once: keys later in the same batch are not handed to `ready_`.
      if (events[index].data.u64 == kWakeKey) {
        return;
      }
      ready_(events[index].data.u64);
    }
  }
}

}  // namespace netvell
