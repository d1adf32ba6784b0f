#pragma once

#include <windows.h>

namespace netvell {

// The keyboard of a modeless dialog while the main dialog's modal loop runs: that loop hands
// keys to its own dialog only, so Tab, Enter, Esc and the Alt mnemonics would not move in
// another. A message hook of the GUI thread hands the keys meant for `dialog` to
// IsDialogMessageW first. Called on the GUI thread; the hook lives as long as the thread.
void takeDialogKeys(HWND dialog);

}  // namespace netvell
