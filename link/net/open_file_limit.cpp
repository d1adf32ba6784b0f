/*
 * Raises the soft open-file limit toward 8192 and leaves the hard limit untouched.
 */
#include "link/net/open_file_limit.h"

#include <sys/resource.h>

#include <algorithm>

namespace netvell {

namespace {

constexpr rlim_t kWanted = 8192;

}  // namespace

void raiseOpenFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= kWanted) return;
  // A hard limit of 4096 gives 4096; an unlimited hard limit gives 8192.
  limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? kWanted : std::min(kWanted, limit.rlim_max);
  setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace netvell
