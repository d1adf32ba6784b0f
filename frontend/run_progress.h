#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "commission/row_status.h"
#include "frontend/row_kinds.h"
#include "link/net/clock.h"

namespace netvell::frontend {

// How far a counting run (Check, Assign) has taken its rows, for a progress bar: each row
// counts a step for its check and, in an Assign, one for its write and one for its
// verification (when the run verifies). A row that goes no further (not found, in conflict,
// invalid, in place, failed, at its end) counts all its steps, so a finished run fills the bar
// and a declined one shows its rows checked and nothing written.
struct RunProgress {
  std::size_t done = 0;
  std::size_t total = 0;
  // While the run goes: what it is at, "Checking: 12 of 20 rows", "Writing: 8 of 18 devices",
  // "Verifying: 15 of 18 devices, 9 s left"; once it ended: the rows' counts by status.
  std::string text;
};
RunProgress runProgress(RunKind kind, bool verifying, bool going, const std::vector<commission::RowOutcome>& outcomes,
                        std::optional<std::chrono::seconds> verificationLeft = std::nullopt);

// The whole seconds a verification has left, rounded up, never below 0: its bound counted from
// the last device written, after which the written devices are looked for.
std::chrono::seconds verificationLeft(Clock::TimePoint lastWritten, Clock::TimePoint now,
                                      std::chrono::milliseconds bound);

}  // namespace netvell::frontend
