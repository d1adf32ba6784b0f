/*
 * Builds each sentence the commissioning window shows in its status line, paired with whether it
 * is drawn as a problem. Each function joins fixed wording with counts turned to text by number
 * and addresses by commission::dottedAddress. Refusals and failures set the problem flag; progress
 * sentences leave it off. A few take part of their wording elsewhere: planEnded picks its opening
 * from runEndNote and closes with statusCountsText, and planLoaded falls back on loadedText.
 */
#include "frontend/commission_texts.h"

#include "commission/address_range.h"
#include "frontend/run_texts.h"

namespace netvell::frontend {

namespace {

// Counts are written as plain decimals, so 12 rows read "12".
std::string number(std::size_t count) { return std::to_string(count); }

}  // namespace

StatusText noAdapterFound() { return {"Network-adapter not found!", true}; }

StatusText chooseAdapterFirst() { return {"Choose the adapter of the devices' segment first.", true}; }

StatusText askingDevices(const std::string& adapterName) { return {"Asking the devices on " + adapterName + " …"}; }

StatusText discoveryNotSent(const std::string& detail) {
  return {"The discovery query could not be sent: " + detail, true};
}

StatusText discoveryAnswered(std::size_t answered, std::size_t unwritable, const std::string& notKept) {
  // The tail carries its own leading space only when there is a sentence to add, so a discovery
  // that kept every answer ends at its full stop.
  const std::string tail = notKept.empty() ? "" : " " + notKept;
  // No answers is a problem whatever `unwritable` holds, and the count sentences below are never
  // reached.
  if (answered == 0) return {"No device answered." + tail, true};
  if (unwritable > 0) {
    return {number(answered) + " devices answered; " + number(unwritable) +
                " cannot be written (marked conflict: see their detail)." + tail,
            true};
  }
  // A full, writable answer is drawn as a problem only when some answers were not kept.
  return {number(answered) + " devices answered." + tail, !notKept.empty()};
}

StatusText noRowsToFill() {
  return {"There are no rows to fill: discover the devices or load a plan first.", true};
}

StatusText lookingForFreeAddresses(std::size_t rows, std::uint32_t first) {
  return {"Looking for " + number(rows) + " free addresses from " + commission::dottedAddress(first) + " …"};
}

StatusText tooFewFreeAddresses(std::size_t found, std::uint32_t first, std::size_t rows) {
  return {"The subnet has " + number(found) + " free addresses from " + commission::dottedAddress(first) + " for " +
              number(rows) + " rows; nothing was filled.",
          true};
}

StatusText rowsFilled(std::size_t rows, std::uint32_t first, const std::vector<commission::UncheckedAddress>& skipped) {
  std::string text = number(rows) + " rows filled from " + commission::dottedAddress(first) + ".";
  // Each skipped address adds its own sentence after the count: two skipped give two "could not be
  // checked" sentences, and the flag below turns on.
  for (const commission::UncheckedAddress& address : skipped) {
    text += " " + commission::dottedAddress(address.address) + " could not be checked (" + address.detail + "); skipped.";
  }
  return {text, !skipped.empty()};
}

StatusText noRowsToCheck() { return {"There are no rows to check.", true}; }

StatusText checkingRows(std::size_t rows, const std::string& adapterName) {
  return {"Checking " + number(rows) + " rows on " + adapterName + " …"};
}

StatusText noRowsToAssign(bool anyRows) {
  // `anyRows` tells an all-invalid plan from an empty one; both are problems.
  return {anyRows ? "The plan has invalid rows (their cells are marked); nothing was sent."
                  : "There are no rows to assign.",
          true};
}

StatusText historyNotWritable(const std::string& problem) {
  return {"The history cannot be written, so nothing is sent: " + problem, true};
}

StatusText checkingBeforeWriting(std::size_t rows, const std::string& adapterName) {
  return {"Checking " + number(rows) + " rows on " + adapterName + " before writing …"};
}

StatusText writingThenLooking() { return {"Writing, then looking for the devices at their new addresses …"}; }

StatusText stoppingRun() {
  return {"Stopping: a device already given its first record gets the second before the run ends …"};
}

StatusText planEnded(const commission::PlanResult& result, const std::string& adapterName,
                     const std::optional<std::string>& historyFailure) {
  std::string text;
  // A failed query returns at once, without counts; every other end sets an opening and falls
  // through to the counts below.
  switch (runEndNote(result)) {
    case RunEndNote::QueryFailed:
      return {"The discovery query could not be sent on " + adapterName + ": " + result.detail, true};
    case RunEndNote::Declined:
      text = "Not confirmed; nothing was written. ";
      break;
    case RunEndNote::StoppedAfterRecords:
      text = "Stopped; every device that got its first record also got the second and its history line. ";
      break;
    case RunEndNote::StoppedBeforeRecords:
      text = "Stopped; nothing was written. ";
      break;
    case RunEndNote::HistoryFailed:
      text = "Stopped: the history could not be written (" + result.detail + "), so no further device was written. ";
      break;
    case RunEndNote::None:
      // With no end note the text starts empty, so the sentence is the counts alone.
      break;
  }
  text += statusCountsText(result.rows) + ".";
  if (historyFailure) text += " A verification could not be added to the history: " + *historyFailure;
  // The flag follows only the history failure: a declined or stopped run with its history written
  // is drawn plainly.
  return {text, historyFailure.has_value()};
}

std::optional<StatusText> rowNotes(std::size_t row, const std::vector<std::string>& problems, const std::string& detail) {
  // Nothing at all is returned when there is neither a broken rule nor a detail.
  if (problems.empty() && detail.empty()) return std::nullopt;
  std::string text = "Row " + number(row) + ":";
  for (const std::string& problem : problems) text += " " + problem;
  if (!detail.empty()) text += " " + detail;
  // A detail alone is drawn plainly; any broken rule makes the note a problem.
  return StatusText{text, !problems.empty()};
}

StatusText chooseRowFirst() { return {"Choose a row first.", true}; }

StatusText rowNotForMainForm(std::size_t row) {
  return {"Row " + number(row) + " has no MAC-ID the main form can take.", true};
}

StatusText rowInMainForm(std::size_t row) { return {"Row " + number(row) + " is in the main form."}; }

StatusText planNotRead(const std::string& path, const std::string& reason) {
  return {"The plan file " + path + " cannot be read: " + reason + ".", true};
}

StatusText planLoaded(std::size_t rows, std::size_t invalid, const SheetPlan& loaded, const std::string& fileName) {
  std::vector<std::string> lines = loaded.unplaced;
  // Lines the file could not place take the place of the loaded-count line; the notes follow in
  // either case.
  if (lines.empty()) lines.push_back(loadedText(rows, invalid, fileName));
  lines.insert(lines.end(), loaded.notes.begin(), loaded.notes.end());
  std::string text;
  // Lines are joined by newlines, the first with none before it, so one line gives no newline at
  // all.
  for (std::size_t index = 0; index < lines.size(); ++index) text += (index == 0 ? "" : "\n") + lines[index];
  // Unplaced lines or any invalid row make the whole text a problem, notes alone do not.
  return {text, !loaded.unplaced.empty() || invalid > 0};
}

StatusText tableKept() { return {"The table is kept; nothing was loaded."}; }

StatusText planNotSaved(const std::string& path) { return {"The plan could not be saved to " + path + ".", true}; }

StatusText planSaved(const std::string& path) { return {"The plan is saved to " + path + "."}; }

StatusText reportNotWritten(const std::string& path) {
  return {"The report could not be written to " + path + ".", true};
}

StatusText reportWritten(const std::string& path) { return {"The report is written to " + path + "."}; }

}  // namespace netvell::frontend
