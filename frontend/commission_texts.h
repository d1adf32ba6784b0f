#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commission/free_addresses.h"
#include "commission/plan_runner.h"
#include "frontend/plan_sheet.h"

namespace netvell::frontend {

// What the commissioning window says in its status line, the same on every system: the
// sentence, and whether it reports a problem (drawn as one).
struct StatusText {
  std::string text;
  bool problem = false;
};

// The system lists no adapter that carries the discovery query.
StatusText noAdapterFound();
StatusText chooseAdapterFirst();
StatusText askingDevices(const std::string& adapterName);
StatusText discoveryNotSent(const std::string& detail);
// How a discovery went: `answered` devices, `unwritable` of them marked conflict; `notKept`
// is answersNotKeptText's sentence, empty when every answer was kept.
StatusText discoveryAnswered(std::size_t answered, std::size_t unwritable, const std::string& notKept);

StatusText noRowsToFill();
StatusText lookingForFreeAddresses(std::size_t rows, std::uint32_t first);
// The subnet ended before `rows` free addresses were found from `first`.
StatusText tooFewFreeAddresses(std::size_t found, std::uint32_t first, std::size_t rows);
StatusText rowsFilled(std::size_t rows, std::uint32_t first, const std::vector<commission::UncheckedAddress>& skipped);

StatusText noRowsToCheck();
StatusText checkingRows(std::size_t rows, const std::string& adapterName);
StatusText noRowsToAssign(bool anyRows);
StatusText historyNotWritable(const std::string& problem);
StatusText checkingBeforeWriting(std::size_t rows, const std::string& adapterName);
StatusText writingThenLooking();
StatusText stoppingRun();
// The end of a check or a run: what stopped it, if anything, then the counts of its statuses.
StatusText planEnded(const commission::PlanResult& result, const std::string& adapterName,
                     const std::optional<std::string>& historyFailure);

// What a row's cells do not show: the rules its written cells break and what its status's
// detail says, as "Row 3: …"; nothing when there is neither.
std::optional<StatusText> rowNotes(std::size_t row, const std::vector<std::string>& problems, const std::string& detail);

StatusText chooseRowFirst();
// Rows counted from 1, as the table shows them.
StatusText rowNotForMainForm(std::size_t row);
StatusText rowInMainForm(std::size_t row);

StatusText planNotRead(const std::string& path, const std::string& reason);
// Said once a plan file's `rows` are in the table: the lines the file could not place (a
// problem), else how many rows came and how many of them are `invalid`; then the notes of what
// was passed over, a line each.
StatusText planLoaded(std::size_t rows, std::size_t invalid, const SheetPlan& loaded, const std::string& fileName);
// Loading was not confirmed over changes not saved.
StatusText tableKept();
StatusText planNotSaved(const std::string& path);
StatusText planSaved(const std::string& path);
StatusText reportNotWritten(const std::string& path);
StatusText reportWritten(const std::string& path);

}  // namespace netvell::frontend
