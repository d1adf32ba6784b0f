#pragma once

#include <string>

#include "keyword/advanced_keyword.h"

namespace netvell {

// Checks a typed keyword against the setting without freezing the window: the slow hash runs
// on a thread of its own while the GUI thread keeps painting under a wait cursor, taking no
// user input meanwhile. Called on the GUI thread; returns when the check is done. `typed` is
// wiped either way.
bool checkKeywordWhileWaiting(const AdvancedKeyword& setting, std::string& typed);

}  // namespace netvell
