#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <string_view>
#include <vector>

namespace netvell {

// The report-view ListViews of the program's windows, with UTF-8 texts on our side.

struct ListColumn {
  std::string heading;
  int width = 0;  // dialog units of the window the list is in
};
void addListColumns(HWND dialog, HWND list, const std::vector<ListColumn>& columns);

// A row of a list that holds its own items, added at `row`.
void addListRow(HWND list, int row, const std::vector<std::string>& cells);

// An owner-data list's answer to LVN_GETDISPINFOW: `text`, cut to the room the list gives.
void giveCellText(LVITEMW& cell, std::string_view text);

}  // namespace netvell
