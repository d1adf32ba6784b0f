#pragma once

#include <cstdio>
#include <cstdlib>

namespace netvell::fuzz {

// A broken invariant aborts, so that the fuzzer keeps the input as a crash and says why.
inline void check(bool holds, const char* invariant) {
  if (!holds) {
    std::fprintf(stderr, "invariant broken: %s\n", invariant);
    std::abort();
  }
}

}  // namespace netvell::fuzz
