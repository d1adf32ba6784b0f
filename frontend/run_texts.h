#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "commission/plan_runner.h"
#include "commission/row_status.h"
#include "frontend/row_kinds.h"

namespace netvell::frontend {

// The texts every front end says alike, and the choices behind them.

// "Discover", "Fill addresses", "Check", "Assign all": a run as its button names it.
std::string runKindName(RunKind kind);

// The rows a write confirmation asks about: the ready ones, and with ReadyAndInPlace also the
// devices at their address already.
std::size_t rowsToWrite(const std::vector<commission::RowOutcome>& checked, commission::WriteConsent consent);

// "Write new settings into 3 of 20 devices on LAN 1?"
std::string writeQuestionText(std::size_t writing, std::size_t of, const std::string& adapterName);

// The offer to rewrite the devices at their address already, beside the question of the ready
// ones; empty when there are none.
std::string rewriteOfferText(std::size_t inPlace);

// "18 confirmed, 2 not-seen", in the order of the statuses.
std::string statusCountsText(const std::vector<commission::RowOutcome>& outcomes);

// "20 rows in 7.1 s: 18 confirmed, 2 not-seen".
std::string runSummaryText(const std::vector<commission::RowOutcome>& outcomes, std::chrono::milliseconds elapsed);

// What a run's end needs said beyond its counts; each front end has its words for it.
enum class RunEndNote {
  None,                 // finished
  QueryFailed,          // the discovery query could not be sent; nothing else is said
  Declined,             // not confirmed; nothing was written
  StoppedAfterRecords,  // stopped; every device that got Setup-Record0 also got the rest and its line
  StoppedBeforeRecords, // stopped; nothing was written
  HistoryFailed,        // the history could not take a wave; no further device was written
};
RunEndNote runEndNote(const commission::PlanResult& result);

}  // namespace netvell::frontend
