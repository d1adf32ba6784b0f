#pragma once

#include <atomic>
#include <thread>

namespace netvell {

// Whether an object that one thread at a time may use is used from one thread: the first
// thread that asks binds it, and later askers are on its sequence only when they are that
// thread. detach unbinds it, for an object handed on to another thread; the next asker binds
// it anew. A copy starts unbound. Any thread may ask.
class SequenceChecker {
 public:
  SequenceChecker() = default;
  SequenceChecker(const SequenceChecker&) {}
  SequenceChecker& operator=(const SequenceChecker&) {
    detach();
    return *this;
  }

  bool calledOnValidSequence() const;
  void detach();

 private:
  mutable std::atomic<std::thread::id> bound_{};  // no thread's id while unbound
};

// Ends the process with a line naming `file` and `line` when the caller is not on the
// checker's sequence.
void checkSequence(const SequenceChecker& checker, const char* file, int line);

}  // namespace netvell

// A class states its thread rule with a member NETVELL_SEQUENCE_CHECKER(name) and checks it
// with NETVELL_CHECK_SEQUENCE(name) in the functions the rule covers. Debug builds stop at
// the first call from a second thread; with NDEBUG both compile to nothing.
#if defined(NDEBUG)
#define NETVELL_SEQUENCE_CHECKER(name) static_assert(true, "")
#define NETVELL_CHECK_SEQUENCE(name) static_cast<void>(0)
#else
#define NETVELL_SEQUENCE_CHECKER(name) ::netvell::SequenceChecker name
#define NETVELL_CHECK_SEQUENCE(name) ::netvell::checkSequence((name), __FILE__, __LINE__)
#endif
