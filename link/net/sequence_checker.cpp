/*
 * Binds a checker to the first thread that asks, with one atomic exchange, and ends the process
 * when another thread asks later.
 */
#include "link/net/sequence_checker.h"

#include <cstdio>
#include <cstdlib>

namespace netvell {

bool SequenceChecker::calledOnValidSequence() const {
  const std::thread::id self = std::this_thread::get_id();
  std::thread::id bound{};
  // On failure the exchange loads the bound id into `bound`, so the caller passes only as that
  // thread.
  return bound_.compare_exchange_strong(bound, self) || bound == self;
}

void SequenceChecker::detach() { bound_.store(std::thread::id{}); }

void checkSequence(const SequenceChecker& checker, const char* file, int line) {
  if (checker.calledOnValidSequence()) return;
  std::fprintf(stderr, "%s:%d: called from a second thread, against the object's thread rule\n", file, line);
  std::abort();
}

}  // namespace netvell
