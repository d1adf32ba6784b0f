/*
 * Keeps each thread's last socket failure code, copied from errno, so threads sharing one layer
 * each read their own.
 */
#include "link/net/socket_failure.h"

#include <cerrno>

namespace netvell {

namespace {
thread_local std::uint32_t tLastFailure = 0;
}

bool recordSocketFailure() {
  tLastFailure = static_cast<std::uint32_t>(errno);
  return false;
}

long recordSocketFailure(int code) {
  errno = code;
  recordSocketFailure();
  return -1;
}

std::uint32_t lastSocketFailure() { return tLastFailure; }

}  // namespace netvell
