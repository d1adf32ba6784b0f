#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "commission/row_status.h"

namespace netvell::frontend {

// How a front end shows a status: a role, not a colour; each front end picks its own colours.
enum class StatusKind {
  Neutral,  // nothing decided yet
  Busy,     // on its way: ready to write, or written and not yet verified
  Good,     // done: confirmed, or at its address already
  Warning,  // look at the device: not found, not seen, still at its old address, not restarted
  Bad,      // the plan or the network is at fault: conflict, invalid, write failed
};

StatusKind statusKind(commission::RowStatus status);

// Each status's own colour, named by its hue: no two statuses share one, so not-found, not-seen
// and still-at-old-address are told apart at a glance. A front end picks its shade of each hue.
enum class StatusHue { None, Sky, Blue, Green, Teal, Yellow, Orange, Pink, Tan, Red, Crimson, Purple };
StatusHue statusHue(commission::RowStatus status);

// The statuses a row shows a word for, in the order of the statuses (pending shows none).
std::vector<commission::RowStatus> shownStatuses();

// The runs a front end starts on a segment.
enum class RunKind { Discover, Fill, Check, Assign };

// Whether a run of this kind counts its rows as they settle (Check, Assign); the others only
// show that they are busy.
bool countsRows(RunKind kind);

// The statuses at which a row has got as far as a check (Check) or a run (Assign) takes it;
// `verifying`: the written rows are looked for at their new addresses afterwards.
std::vector<commission::RowStatus> settledStatuses(RunKind kind, bool verifying);

// How many outcomes have one of the `settled` statuses.
std::size_t settledCount(const std::vector<commission::RowOutcome>& outcomes,
                         const std::vector<commission::RowStatus>& settled);

// Every row needs nothing more: it reached `goal`, or its device is at its address already.
bool allRowsAre(const std::vector<commission::RowOutcome>& outcomes, commission::RowStatus goal);

// What a progress line counts while a plan goes: the rows being checked (pending, with a detail
// that says why they wait), then the rows of each status in the order of the statuses, the
// pending ones without those being checked; a status without rows is left out.
struct ProgressCounts {
  std::size_t checking = 0;
  std::vector<std::pair<commission::RowStatus, std::size_t>> counts;
};
ProgressCounts progressCounts(const std::vector<commission::RowOutcome>& outcomes);

// How many of `outcomes` have `status`.
std::size_t countOf(const std::vector<commission::RowOutcome>& outcomes, commission::RowStatus status);

}  // namespace netvell::frontend
