#pragma once

#include <functional>

#include "commission/history_store.h"
#include "frontend/commission_run_ports.h"

namespace netvell::frontend {

// The History window's reading: the whole history read on a thread of its own, so that a long
// one never stalls the window, and handed to `show` on the window's thread. A read asked for
// while one goes is done again once that one has ended, as lines may have come after it began.
// Threads: every member on the GUI thread; `history` is read on the thread's.
class HistoryReading {
 public:
  // `history` and `thread` outlive this; `thread` is stopped before this goes.
  HistoryReading(commission::HistoryStore& history, RunThread& thread,
                 std::function<void(commission::HistoryFile read)> show);

  void read();
  bool reading() const { return thread_.running(); }

 private:
  commission::HistoryStore& history_;
  RunThread& thread_;
  const std::function<void(commission::HistoryFile)> show_;
  bool again_ = false;  // asked for while a read went
};

}  // namespace netvell::frontend
