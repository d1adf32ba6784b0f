/*
 * Maps row statuses to display kinds and hues, and counts outcomes for a run's progress.
 * settledStatuses lists what a row may end at for a kind of run, and settledCount counts outcomes
 * among them. progressCounts splits pending rows still being checked from the other pending rows.
 */
#include "frontend/row_kinds.h"

#include <algorithm>

namespace netvell::frontend {

using commission::RowOutcome;
using commission::RowStatus;

// Groups the statuses into five kinds. A value outside the enum falls through the switch to
// Neutral.
StatusKind statusKind(RowStatus status) {
  switch (status) {
    case RowStatus::Pending:
      return StatusKind::Neutral;
    case RowStatus::Ready:
    case RowStatus::Written:
      return StatusKind::Busy;
    case RowStatus::Confirmed:
    case RowStatus::InPlace:
      return StatusKind::Good;
    case RowStatus::NotRestarted:
    case RowStatus::StillAtOldAddress:
    case RowStatus::NotSeen:
    case RowStatus::NotFound:
      return StatusKind::Warning;
    case RowStatus::Conflict:
    case RowStatus::Invalid:
    case RowStatus::WriteFailed:
      return StatusKind::Bad;
  }
  return StatusKind::Neutral;
}

// Unlike statusKind, each status gets a hue of its own, and only Pending has none.
StatusHue statusHue(RowStatus status) {
  switch (status) {
    case RowStatus::Pending: return StatusHue::None;
    case RowStatus::Ready: return StatusHue::Sky;
    case RowStatus::Written: return StatusHue::Blue;
    case RowStatus::Confirmed: return StatusHue::Green;
    case RowStatus::InPlace: return StatusHue::Teal;
    case RowStatus::NotFound: return StatusHue::Yellow;
    case RowStatus::NotSeen: return StatusHue::Orange;
    case RowStatus::StillAtOldAddress: return StatusHue::Pink;
    case RowStatus::NotRestarted: return StatusHue::Tan;
    case RowStatus::Conflict: return StatusHue::Red;
    case RowStatus::WriteFailed: return StatusHue::Crimson;
    case RowStatus::Invalid: return StatusHue::Purple;
  }
  return StatusHue::None;
}

std::vector<RowStatus> shownStatuses() {
  std::vector<RowStatus> shown;
  // Walks the enum values from Ready through NotSeen by number, so which statuses are shown
  // follows RowStatus's declared order.
  for (int value = static_cast<int>(RowStatus::Ready); value <= static_cast<int>(RowStatus::NotSeen); ++value) {
    shown.push_back(static_cast<RowStatus>(value));
  }
  return shown;
}

// Only checks and assignments count rows.
bool countsRows(RunKind kind) { return kind == RunKind::Check || kind == RunKind::Assign; }

std::vector<RowStatus> settledStatuses(RunKind kind, bool verifying) {
  // What the check leaves a row at, whatever follows.
  std::vector<RowStatus> settled = {RowStatus::InPlace, RowStatus::NotFound, RowStatus::Conflict, RowStatus::Invalid};
  // Any kind but Assign stops after the check, so Ready is settled too.
  if (kind != RunKind::Assign) {
    settled.push_back(RowStatus::Ready);
    return settled;
  }
  settled.insert(settled.end(), {RowStatus::WriteFailed, RowStatus::Confirmed, RowStatus::NotRestarted,
                                 RowStatus::StillAtOldAddress, RowStatus::NotSeen});
  // Written is settled only when no verification follows; with one, a written row still waits for
  // it.
  if (!verifying) settled.push_back(RowStatus::Written);
  return settled;
}

std::size_t settledCount(const std::vector<RowOutcome>& outcomes, const std::vector<RowStatus>& settled) {
  return static_cast<std::size_t>(std::count_if(outcomes.begin(), outcomes.end(), [&](const RowOutcome& outcome) {
    return std::find(settled.begin(), settled.end(), outcome.status) != settled.end();
  }));
}

// InPlace counts as reaching any goal; e.g. Confirmed, InPlace, Confirmed meet the goal Confirmed.
// An empty list gives true.
bool allRowsAre(const std::vector<RowOutcome>& outcomes, RowStatus goal) {
  return std::all_of(outcomes.begin(), outcomes.end(), [&](const RowOutcome& outcome) {
    return outcome.status == goal || outcome.status == RowStatus::InPlace;
  });
}

std::size_t countOf(const std::vector<RowOutcome>& outcomes, RowStatus status) {
  return static_cast<std::size_t>(std::count_if(outcomes.begin(), outcomes.end(),
                                                [&](const RowOutcome& outcome) { return outcome.status == status; }));
}

ProgressCounts progressCounts(const std::vector<RowOutcome>& outcomes) {
  ProgressCounts progress;
  // A row still pending with a detail is being checked: its probe may wait seconds for the
  // kernel to confirm a host it saw before, and the count says why nothing moves.
  progress.checking = static_cast<std::size_t>(std::count_if(outcomes.begin(), outcomes.end(), [](const RowOutcome& o) {
    return o.status == RowStatus::Pending && !o.detail.empty();
  }));
  // The pending count includes the rows being checked, so they are taken off, and a status left at
  // zero is dropped; e.g. 4 pending with 3 checking leaves Pending at 1.
  for (auto [status, count] : commission::statusCounts(outcomes)) {
    if (status == RowStatus::Pending) count -= progress.checking;
    if (count > 0) progress.counts.emplace_back(status, count);
  }
  return progress;
}

}  // namespace netvell::frontend
