#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commission/device_field.h"
#include "commission/plan.h"
#include "commission/row_status.h"

namespace netvell::frontend {

// A device that answered the discovery query: every address it answered from, in order, and
// why no record may go to it (nothing when it can be written).
struct DiscoveredDevice {
  MacId mac{};
  std::vector<std::uint32_t> addresses;
  std::optional<std::string> unwritable;
};

// One per MAC-ID, in the order the devices first answered.
std::vector<DiscoveredDevice> discoveredDevices(const std::vector<commission::FieldAnswer>& answers);

// The plan table as data, as a window shows and edits it: one row per device, its written
// cells, where its device answered and its status. Every change re-checks the plan as a whole
// (checkPlanRows); the problems of a cell are found by its row and column. Rows are numbered
// from 1 as lines, so "is also on line 3" means row 3.
// Threads: one thread (a window's); runs hand their results over as copies.
class PlanSheet {
 public:
  PlanSheet();

  std::size_t size() const { return rows_.size(); }
  // The rows as the plan's rules see them, in table order.
  const commission::ParsedPlan& plan() const { return checked_; }
  const std::vector<commission::RowOutcome>& outcomes() const { return outcomes_; }
  const std::vector<commission::PlanCells>& cells() const { return rows_; }

  // The text a cell shows: a written cell as typed, where the device answers (its new address
  // once confirmed), or the status word (nothing while pending).
  std::string text(std::size_t row, commission::PlanColumn column) const;
  // The problem texts of a cell, empty when it breaks no rule; a problem of the whole row
  // belongs to each of its written cells.
  std::vector<std::string> problems(std::size_t row, commission::PlanColumn column) const;

  // While a run goes its rows must stay put: no cell is editable.
  void setLocked(bool locked) { locked_ = locked; }
  bool editable(commission::PlanColumn column) const;

  enum class Edit { Refused, Unchanged, Changed };
  // Types `text` into a cell, one step to undo. A change of what the row asks of its device
  // leaves the row pending again (where its device answered still holds); a label keeps the
  // row's status. The plan is re-checked.
  Edit edit(std::size_t row, commission::PlanColumn column, const std::string& text);

  struct CellEdit {
    std::size_t row = 0;
    commission::PlanColumn column = commission::PlanColumn::Label;
    std::string text;
  };
  // Several cells typed at once (a paste), one step to undo; cells that cannot be edited are
  // passed over. How many changed.
  std::size_t editCells(const std::vector<CellEdit>& edits);

  // Steps back through the edits, fills and pastes since the rows were last replaced, and
  // forward again; false when there is none or the sheet is locked.
  bool undo();
  bool redo();
  bool canUndo() const { return !locked_ && done_ > 0; }
  bool canRedo() const { return !locked_ && done_ < steps_.size(); }

  // Whether the written cells differ from those last loaded or saved (markSaved).
  bool hasUnsavedChanges() const;
  void markSaved() { saved_ = rows_; }

  // Replaces every row, as loaded or saved; outcomes start pending, nothing is left to undo.
  void setRows(std::vector<commission::PlanCells> rows);
  // Sets the answered address (the first) of the row with each MAC-ID, appending a row (all
  // else empty) where there is none: those rows become pending, or conflict with the reason
  // where a device cannot be written. `adding` is told of the appended rows before they come.
  void addAnswers(const std::vector<DiscoveredDevice>& devices,
                  const std::function<void(std::size_t first, std::size_t count)>& adding = {});
  // False for a row that is not there.
  bool setOutcome(std::size_t row, const commission::RowOutcome& outcome);
  // Writes the addresses into the rows from the first, one each, with the mask, the gateway
  // and, in rows without one, the model (none when empty); one step to undo.
  void fillAddresses(const std::vector<std::string>& ips, const std::string& mask, const std::string& gateway,
                     const std::string& model);

 private:
  struct CellChange {
    std::size_t row;
    commission::PlanColumn column;
    std::string before;
    std::string after;
  };
  // Writes each change's `after` (or `before`, going back) and re-checks once.
  void apply(const std::vector<CellChange>& changes, bool back);
  // Makes and applies the changes of `edits` as one step to undo.
  std::size_t record(const std::vector<CellEdit>& edits);
  void recheck();
  void pendAgain(std::size_t row);

  std::vector<commission::PlanCells> rows_;
  std::vector<commission::PlanCells> saved_;
  std::vector<std::vector<CellChange>> steps_;
  std::size_t done_ = 0;  // steps_[0, done_) are applied
  std::vector<commission::RowOutcome> outcomes_;
  commission::ParsedPlan checked_;
  std::map<std::pair<int, std::optional<commission::PlanColumn>>, std::vector<std::string>> problems_;  // by line
  bool locked_ = false;
};

// A plan file read for a table: its rows' cells, what is to be said because the cells alone do
// not show it (a row the file cut short, a quote out of place: problems outside a cell the
// table marks), and the notes of what was passed over; both as planProblemText with `fileName`.
struct SheetPlan {
  std::vector<commission::PlanCells> rows;
  std::vector<std::string> unplaced;
  std::vector<std::string> notes;
};
SheetPlan sheetPlan(std::string_view text, const std::string& fileName);

}  // namespace netvell::frontend
