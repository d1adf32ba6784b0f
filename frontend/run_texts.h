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

// The question before an Assign writes: the adapter, how many devices (the ready rows of
// `checked`, parallel to `rows`), the range of their new addresses, their mask and gateway:
// "Write 20 devices on eth1: 10.77.1.60 – 10.77.1.79 / 255.255.255.0, gateway 10.77.1.254?";
// "several masks" or "several gateways" where the rows differ, "no gateway" for none; the rows
// not written are counted after it.
std::string writeConfirmationText(const std::vector<commission::PlanRow>& rows,
                                  const std::vector<commission::RowOutcome>& checked, const std::string& adapterName);

// The offer to rewrite the devices at their address already, beside the question of the ready
// ones; empty when there are none.
std::string rewriteOfferText(std::size_t inPlace);

// Load's question when the table holds changes that are not saved.
std::string replaceQuestionText(const std::string& fileName);
// "20 rows loaded from site.csv." and, where some are, "2 of them are invalid (their cells are
// marked)."
std::string loadedText(std::size_t rows, std::size_t invalid, const std::string& fileName);
// How many rows of a plan break a rule.
std::size_t invalidRows(const commission::ParsedPlan& plan);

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
