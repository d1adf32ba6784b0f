#pragma once

#include <windows.h>

#include <string>

#include "keyword/advanced_keyword.h"

namespace netvell {

// The About box (template 100) over `owner`, until OK, Esc or its close box.
void runAboutBox(HWND owner);

// The keyword dialog (template 136) of the Advanced Mode over `owner`, the focus in its
// keyword field: 1 for OK with the field's text (UTF-8) in `keyword`, 2 for Cancel, Esc or
// the close box, -1 when it could not be opened. The field and every copy but `keyword` are
// wiped; the caller wipes `keyword`.
int runKeywordDialog(HWND owner, std::string& keyword);

// Checks a typed keyword against the setting without freezing the window: the slow hash runs
// on a thread of its own while the GUI thread goes on handling its messages under a wait
// cursor, `window` taking no input meanwhile. Returns when the check is done; `typed` is wiped
// either way.
bool checkKeywordWhileWaiting(HWND window, const AdvancedKeyword& setting, std::string& typed);

// Centres a dialog over its owner, or on the screen without one.
void centreOver(HWND dialog, HWND owner);

}  // namespace netvell
