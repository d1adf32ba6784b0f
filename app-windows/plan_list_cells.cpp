/*
 * Lets a person edit the plan's cells through a list view that selects whole rows. Two window
 * subclasses carry the keys: the list's own turns a typed character into an edit, and the edit
 * field's handles Enter, Esc and Tab. The owner forwards the list's notifications to onKey,
 * onClick and frameCurrentCell. `column_` is the current column and `editor_` the single open edit
 * field. `beginEditing` always closes any open field before making a new one, and `endEditing`
 * writes the text into the sheet, then reports through `Table::changed`.
 */
#include "app-windows/plan_list_cells.h"

#include <algorithm>
#include <string>

#include "app-windows/windows_clipboard.h"
#include "app-windows/window_text.h"
#include "commission/plan.h"
#include "frontend/cell_clipboard.h"
#include "frontend/column_paste.h"
#include "link/net/windows_text.h"

namespace netvell {

namespace {

// Each id, paired with its procedure, names one subclass, so RemoveWindowSubclass removes exactly
// the one that was set.
constexpr UINT_PTR kEditorSubclass = 3;
constexpr UINT_PTR kListSubclass = 4;

// GetKeyState sets its high bit while the key is down.
bool held(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

// A cell's place in the list; the first column's label only, as a row's bounds are the whole row.
RECT cellRect(HWND list, int place, std::size_t column) {
  RECT cell{};
  ListView_GetSubItemRect(list, place, static_cast<int>(column), column == 0 ? LVIR_LABEL : LVIR_BOUNDS, &cell);
  return cell;
}

}  // namespace

PlanListCells::PlanListCells(HWND list, Table table) : list_(list), table_(std::move(table)) {
  // The edit field lies over the cells: the list's painting leaves it alone.
  ::SetWindowLongPtrW(list_, GWL_STYLE, ::GetWindowLongPtrW(list_, GWL_STYLE) | WS_CLIPCHILDREN);
  ::SetWindowSubclass(list_, listProc, kListSubclass, reinterpret_cast<DWORD_PTR>(this));
}

PlanListCells::~PlanListCells() { ::RemoveWindowSubclass(list_, listProc, kListSubclass); }

LRESULT CALLBACK PlanListCells::listProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                         DWORD_PTR self) {
  // A character typed on a row starts typing into its current cell, as in a spreadsheet; the
  // list's own search by first letter is of no use in a plan. Space keeps choosing rows.
  if (message == WM_CHAR && wParam > L' ' && wParam != 0x7F) {
    auto& cells = *reinterpret_cast<PlanListCells*>(self);
    cells.beginEditing();
    // When the column cannot be edited or no row is chosen, no field opens and the character goes
    // on to the list.
    if (cells.editor_ != nullptr) {
      const wchar_t typed[] = {static_cast<wchar_t>(wParam), L'\0'};
      ::SetWindowTextW(cells.editor_, typed);
      ::SendMessageW(cells.editor_, EM_SETSEL, 1, 1);
      return 0;
    }
  }
  return ::DefSubclassProc(list, message, wParam, lParam);
}

void PlanListCells::onKey(WORD key) {
  const bool control = held(VK_CONTROL);
  if (control && key == 'C') {
    copyRows();
  } else if (control && key == 'V') {
    pasteColumn();
  } else if (control && (key == 'Y' || (key == 'Z' && held(VK_SHIFT)))) {
    if (table_.sheet.redo()) {
      // No single row was typed into, so the rows are only placed anew.
      table_.changed(std::nullopt);
    } else {
      table_.say(frontend::noEditToRedo());
    }
  } else if (control && key == 'Z') {
    if (table_.sheet.undo()) {
      table_.changed(std::nullopt);
    } else {
      table_.say(frontend::noEditToUndo());
    }
  } else if (control && key == 'A') {
    // Index -1 applies the state to every item.
    ListView_SetItemState(list_, -1, LVIS_SELECTED, LVIS_SELECTED);
  } else if (key == VK_F2) {
    beginEditing();
  } else if (!control && (key == VK_LEFT || key == VK_RIGHT)) {
    moveColumn(key == VK_LEFT ? -1 : 1);
  }
}

void PlanListCells::onClick(const NMITEMACTIVATE& click) {
  LVHITTESTINFO hit{};
  hit.pt = click.ptAction;
  // A click outside every cell leaves the column as it was.
  if (ListView_SubItemHitTest(list_, &hit) < 0 || hit.iSubItem < 0) return;
  // The result is held within the plan's columns, even when the list shows more subitems.
  column_ = std::min(static_cast<std::size_t>(hit.iSubItem), commission::kPlanColumns.size() - 1);
  ::InvalidateRect(list_, nullptr, FALSE);
}

void PlanListCells::frameCurrentCell(const NMLVCUSTOMDRAW& draw) const {
  // Only the focused row gets the frame.
  if (static_cast<int>(draw.nmcd.dwItemSpec) != focusedPlace()) return;
  RECT cell = cellRect(list_, static_cast<int>(draw.nmcd.dwItemSpec), column_);
  // Two lines in the text's colour: seen on a chosen row's highlight and on a status colour.
  const HBRUSH pen = ::GetSysColorBrush(COLOR_WINDOWTEXT);
  ::FrameRect(draw.nmcd.hdc, &cell, pen);
  ::InflateRect(&cell, -1, -1);
  ::FrameRect(draw.nmcd.hdc, &cell, pen);
}

int PlanListCells::focusedPlace() const { return ListView_GetNextItem(list_, -1, LVNI_FOCUSED); }

std::vector<std::size_t> PlanListCells::chosenPlaces() const {
  std::vector<std::size_t> places;
  // Each call searches after the previous place, so the places come in ascending order.
  for (int place = ListView_GetNextItem(list_, -1, LVNI_SELECTED); place >= 0;
       place = ListView_GetNextItem(list_, place, LVNI_SELECTED)) {
    places.push_back(static_cast<std::size_t>(place));
  }
  return places;
}

void PlanListCells::moveColumn(int by) {
  const auto last = static_cast<int>(commission::kPlanColumns.size()) - 1;
  // For example, from column 0 with by = -1 the value stays 0; at the last column, +1 stays there
  // too.
  column_ = static_cast<std::size_t>(std::clamp(static_cast<int>(column_) + by, 0, last));
  ::InvalidateRect(list_, nullptr, FALSE);
}

void PlanListCells::copyRows() const {
  const std::vector<std::size_t>& shown = table_.shown();
  std::vector<std::vector<std::string>> cells;
  for (const std::size_t place : chosenPlaces()) {
    // A place beyond the shown rows has no sheet row and is skipped.
    if (place >= shown.size()) continue;
    std::vector<std::string>& line = cells.emplace_back();
    for (const commission::PlanColumn column : commission::kPlanColumns) line.push_back(table_.sheet.text(shown[place], column));
  }
  // With nothing chosen, the clipboard is left untouched.
  if (!cells.empty()) putClipboardText(list_, frontend::tsvText(cells));
}

void PlanListCells::pasteColumn() {
  std::vector<std::size_t> chosen = chosenPlaces();
  // With no chosen rows, the focused row is the target.
  if (chosen.empty() && focusedPlace() >= 0) chosen.push_back(static_cast<std::size_t>(focusedPlace()));
  if (chosen.empty()) return;
  const frontend::ColumnPaste paste = frontend::columnPaste(
      table_.sheet, commission::kPlanColumns[column_], clipboardText(list_).value_or(""), table_.shown(), chosen);
  // The rows are placed anew only when some cell actually changed; the message is shown either
  // way.
  if (table_.sheet.editCells(paste.edits) > 0) table_.changed(std::nullopt);
  table_.say(paste.said);
}

void PlanListCells::beginEditing() {
  // An open field is written and closed first, so at most one exists.
  endEditing(true);
  int place = focusedPlace();
  // The focused row counts only while it is also chosen; otherwise the first chosen row is used.
  if (place < 0 || ListView_GetItemState(list_, place, LVIS_SELECTED) == 0) {
    place = ListView_GetNextItem(list_, -1, LVNI_SELECTED);
  }
  const std::vector<std::size_t>& shown = table_.shown();
  const commission::PlanColumn column = commission::kPlanColumns[column_];
  if (place < 0 || static_cast<std::size_t>(place) >= shown.size() || !table_.sheet.editable(column)) return;
  ListView_EnsureVisible(list_, place, FALSE);
  RECT cell = cellRect(list_, place, column_);
  RECT client{};
  ::GetClientRect(list_, &client);
  // A cell scrolled out of sight sideways is brought in first.
  if (cell.right > client.right || cell.left < 0) {
    // Example: the client's right edge is at 300 and the cell spans 250 to 400, so the list
    // scrolls by min(250, 100) = 100 and the cell ends at the edge. A cell starting left of 0
    // scrolls back by its left.
    ListView_Scroll(list_, cell.left < 0 ? cell.left : std::min(cell.left, cell.right - client.right), 0);
    // The cell's place changed with the scroll, so it is read again.
    cell = cellRect(list_, place, column_);
  }
  // The row and column are kept apart from `column_` and the list's order, so the write goes to
  // the cell that was opened.
  editedRow_ = shown[static_cast<std::size_t>(place)];
  editedColumn_ = column_;
  const std::wstring text = wideFromUtf8(table_.sheet.text(editedRow_, column));
  editor_ = ::CreateWindowExW(0, L"EDIT", text.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, cell.left,
                              cell.top, cell.right - cell.left, cell.bottom - cell.top, list_, nullptr,
                              ::GetModuleHandleW(nullptr), nullptr);
  // When the field cannot be made, `editor_` stays null and nothing is open.
  if (editor_ == nullptr) return;
  ::SendMessageW(editor_, WM_SETFONT, static_cast<WPARAM>(::SendMessageW(list_, WM_GETFONT, 0, 0)), FALSE);
  ::SetWindowSubclass(editor_, editorProc, kEditorSubclass, reinterpret_cast<DWORD_PTR>(this));
  ::SendMessageW(editor_, EM_SETSEL, 0, -1);
  ::SetFocus(editor_);
}

void PlanListCells::endEditing(bool keep) {
  if (editor_ == nullptr) return;
  const HWND editor = editor_;
  editor_ = nullptr;  // before the focus moves: the field's losing it ends nothing twice
  // The text is read while the field still exists; it is only closed later, by the posted message.
  const std::string text = windowText(editor);
  ::RemoveWindowSubclass(editor, editorProc, kEditorSubclass);
  // Focus returns to the list only if the field still has it.
  if (::GetFocus() == editor) ::SetFocus(list_);
  // Gone once its own message is handled: this may run inside one.
  ::ShowWindow(editor, SW_HIDE);
  ::PostMessageW(editor, WM_CLOSE, 0, 0);
  // Esc passes keep = false and drops the text; a write that leaves the cell unchanged reports
  // nothing.
  if (keep && table_.sheet.edit(editedRow_, commission::kPlanColumns[editedColumn_], text) ==
                  frontend::PlanSheet::Edit::Changed) {
    table_.changed(editedRow_);
  }
}

LRESULT CALLBACK PlanListCells::editorProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                           DWORD_PTR self) {
  auto& cells = *reinterpret_cast<PlanListCells*>(self);
  switch (message) {
    case WM_GETDLGCODE:
      // Enter, Esc and Tab are the field's, not the window's buttons'.
      return DLGC_WANTALLKEYS | ::DefSubclassProc(editor, message, wParam, lParam);
    case WM_KEYDOWN:
      if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
        // Enter writes the text; Esc drops it.
        cells.endEditing(wParam == VK_RETURN);
        return 0;
      }
      if (wParam == VK_TAB) {  // on to the next cell of the row, as in a spreadsheet
        // At the last column moveColumn clamps, so Tab reopens the same cell; a column that cannot
        // be edited leaves no field open.
        cells.endEditing(true);
        cells.moveColumn(held(VK_SHIFT) ? -1 : 1);
        cells.beginEditing();
        return 0;
      }
      break;
    case WM_CHAR:
      if (wParam == L'\r' || wParam == L'\x1b' || wParam == L'\t') return 0;  // no beep
      break;
    case WM_KILLFOCUS:
      // When endEditing itself moved the focus, `editor_` is already null and this call returns at
      // once.
      cells.endEditing(true);
      break;
    default:
      break;
  }
  return ::DefSubclassProc(editor, message, wParam, lParam);
}

}  // namespace netvell
