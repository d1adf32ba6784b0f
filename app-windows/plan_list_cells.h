#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "frontend/commission_texts.h"
#include "frontend/plan_sheet.h"

namespace netvell {

// What a person does to the plan's cells in the commissioning window's list, which chooses
// whole rows: a current column beside them (a click on a cell, Left and Right), framed in the
// focused row; F2, or typing a character, opens an edit field over the current cell (Enter or
// leaving it writes, Esc drops what was typed); Ctrl+C copies the chosen rows as tab-separated text, Ctrl+V pastes a
// column into the chosen rows of the current column, Ctrl+Z and Ctrl+Shift+Z (or Ctrl+Y) step
// through the edits, Ctrl+A chooses every row. The cells change in the frontend::PlanSheet only.
// Threads: the GUI thread only.
class PlanListCells {
 public:
  struct Table {
    frontend::PlanSheet& sheet;
    // The sheet's row at each place of the list, in the order shown.
    std::function<const std::vector<std::size_t>&()> shown;
    // Cells changed: the rows are to be placed anew; `edited` is the row typed into, if one was.
    std::function<void(std::optional<std::size_t> edited)> changed;
    std::function<void(const frontend::StatusText&)> say;
  };

  PlanListCells(HWND list, Table table);
  ~PlanListCells();
  PlanListCells(const PlanListCells&) = delete;
  PlanListCells& operator=(const PlanListCells&) = delete;

  // The list's LVN_KEYDOWN and NM_CLICK.
  void onKey(WORD key);
  void onClick(const NMITEMACTIVATE& click);
  // The list's custom draw once a row is drawn (CDDS_ITEMPOSTPAINT): frames the current cell
  // of the focused row.
  void frameCurrentCell(const NMLVCUSTOMDRAW& draw) const;
  // Writes what the open edit field holds and closes it, as before a run or when the window
  // hides.
  void finishEditing() { endEditing(true); }

 private:
  static LRESULT CALLBACK listProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                   DWORD_PTR self);
  static LRESULT CALLBACK editorProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                     DWORD_PTR self);
  void beginEditing();
  void endEditing(bool keep);
  std::vector<std::size_t> chosenPlaces() const;
  int focusedPlace() const;
  void moveColumn(int by);
  void copyRows() const;
  void pasteColumn();

  const HWND list_;
  const Table table_;
  std::size_t column_ = 0;  // the current column, in the order of commission::kPlanColumns
  HWND editor_ = nullptr;   // the open edit field
  std::size_t editedRow_ = 0;
  std::size_t editedColumn_ = 0;
};

}  // namespace netvell
