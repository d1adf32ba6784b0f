/*
 * Helpers that fill report-view ListViews from UTF-8 text, converting each string to UTF-16 for
 * the Win32 calls.
 */
#include "app-windows/list_view.h"

#include <algorithm>

#include "link/net/windows_text.h"

namespace netvell {

void addListColumns(HWND dialog, HWND list, const std::vector<ListColumn>& columns) {
  for (std::size_t index = 0; index < columns.size(); ++index) {
    std::wstring heading = wideFromUtf8(columns[index].heading);
    // The width is given in dialog units and turned into pixels by MapDialogRect, using the font
    // of the dialog the list is in.
    RECT width{0, 0, columns[index].width, 0};
    ::MapDialogRect(dialog, &width);
    LVCOLUMNW entry{};
    entry.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    // `heading` stays alive until the insert has copied the text.
    entry.pszText = heading.data();
    entry.cx = width.right;
    entry.iSubItem = static_cast<int>(index);
    ListView_InsertColumn(list, static_cast<int>(index), &entry);
  }
}

void addListRow(HWND list, int row, const std::vector<std::string>& cells) {
  for (std::size_t column = 0; column < cells.size(); ++column) {
    std::wstring text = wideFromUtf8(cells[column]);
    LVITEMW cell{};
    cell.mask = LVIF_TEXT;
    cell.iItem = row;
    cell.iSubItem = static_cast<int>(column);
    cell.pszText = text.data();
    // Column 0 creates the item at `row`; the later columns set subitems of that same item.
    if (column == 0) {
      ListView_InsertItem(list, &cell);
    } else {
      ListView_SetItem(list, &cell);
    }
  }
}

void giveCellText(LVITEMW& cell, std::string_view text) {
  // Nothing is written unless the list asked for text and gave a buffer of at least one character.
  if ((cell.mask & LVIF_TEXT) == 0 || cell.cchTextMax <= 0 || cell.pszText == nullptr) return;
  std::wstring wide = wideFromUtf8(text);
  // Leaves room for the terminator: with a `cchTextMax` of 5, "ABCDEFG" becomes "ABCD" followed by
  // a zero.
  wide.resize(std::min(wide.size(), static_cast<std::size_t>(cell.cchTextMax) - 1));
  std::copy(wide.begin(), wide.end(), cell.pszText);
  cell.pszText[wide.size()] = L'\0';
}

}  // namespace netvell
